/*
 * Turns the fleet settings into JSON text and back. Writing builds one object with nested
 * "transfers" and "window" objects. Reading parses the text, checks the format marker, then reads
 * field by field into a fresh copy, which replaces the caller's settings only if no fault was
 * noted. The two directions share their key names only by spelling, so a key renamed on one side
 * alone would be ignored as unknown and its value would fall back to the default.
 */
#include "app/settings_json.h"

#include <cstdint>
#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/json_fields.h"
#include "image/upgrade_kinds.h"
#include "tftp/tftp_options.h"

namespace {

constexpr const char* SETTINGS_FORMAT = "voipupgrade-fleet-settings";
// ReadMarker accepts this number alone, so raising it makes files written with the old one
// unreadable unless ReadMarker learns to take both.
constexpr std::uint64_t SETTINGS_VERSION = 1;

// Larger than any screen, so that only a number that no window could have is refused.
constexpr std::uint64_t MOST_PIXELS = 65535;

nlohmann::ordered_json TransfersJson(const CFleetTransferSettings& transfers) {
    nlohmann::ordered_json object;
    object["parallel"] = transfers.uParallel;
    object["retries"] = transfers.nRetries;
    object["blockSize"] = transfers.uBlockSize;
    object["blockSizeFitsRoute"] = transfers.bBlockSizeFitsRoute;
    object["windowSize"] = transfers.uWindowSize;
    object["tsize"] = transfers.bTransferSize;
    return object;
}

nlohmann::ordered_json WindowJson(const CFleetSettings& settings) {
    nlohmann::ordered_json object;
    object["width"] = settings.uWindowWidth;
    object["height"] = settings.uWindowHeight;
    object["columns"] = settings.vecColumnWidths;
    return object;
}

// An absent "format" leaves strFormat empty and so fails the comparison. The checks on Fault()
// keep a message already noted from being followed by a less exact one.
void ReadMarker(CJsonFields& fields) {
    std::string strFormat;
    fields.Text("format", strFormat);
    if (fields.Fault().empty() && strFormat != SETTINGS_FORMAT) {
        fields.Fail("it is not a settings file of this program");
    }
    std::uint64_t uVersion = 0;
    // Zero lies below the accepted range, so uVersion is still 0 only when no usable number was
    // read. A file with version 2 is refused as "written by a later version (format 2)".
    fields.Number("version", 1, std::numeric_limits<std::uint64_t>::max(), uVersion);
    if (fields.Fault().empty() && uVersion != SETTINGS_VERSION) {
        fields.Fail(uVersion == 0 ? "it has no version"
                                  : "it was written by a later version (format " +
                                        std::to_string(uVersion) + ")");
    }
}

// The word of the current kind is the starting value, so a file without "kind" finds that same
// kind again. eKind must be in the table of kinds on entry, as its row is used at once.
void ReadKind(CJsonFields& fields, UpgradeFileType& eKind) {
    std::string strWord = FindUpgradeKind(eKind)->pszWord;
    fields.Text("kind", strWord);
    const CUpgradeKind* pKind = FindUpgradeKindByWord(strWord);
    if (pKind == nullptr) {
        fields.Fail("\"kind\" names no kind of upgrade");
        return;
    }
    eKind = pKind->eType;
}

void ReadTransfers(CJsonFields& fields, CFleetTransferSettings& transfers) {
    fields.Number("parallel", 1, FLEET_MOST_PARALLEL, transfers.uParallel);
    fields.Number("retries", 0, FLEET_MOST_RETRIES, transfers.nRetries);
    fields.Number("blockSize", 0, TFTP_MAX_BLOCK_SIZE, transfers.uBlockSize);
    // The range given to Number has to start at 0, which is a valid setting of its own, so the gap
    // between 0 and the smallest block size is refused here.
    if (transfers.uBlockSize != 0 && transfers.uBlockSize < TFTP_MIN_BLOCK_SIZE) {
        fields.Fail("\"blockSize\" is neither 0 nor a block size from " +
                    std::to_string(TFTP_MIN_BLOCK_SIZE) + " to " +
                    std::to_string(TFTP_MAX_BLOCK_SIZE));
    }
    fields.Flag("blockSizeFitsRoute", transfers.bBlockSizeFitsRoute);
    fields.Number("windowSize", 0, TFTP_MAX_WINDOW_SIZE, transfers.uWindowSize);
    fields.Flag("tsize", transfers.bTransferSize);
}

void ReadWindow(CJsonFields& fields, CFleetSettings& settings) {
    fields.Number("width", 0, MOST_PIXELS, settings.uWindowWidth);
    fields.Number("height", 0, MOST_PIXELS, settings.uWindowHeight);
    fields.Numbers("columns", 0, MOST_PIXELS, settings.vecColumnWidths);
}

}  // namespace

std::string SettingsJsonText(const CFleetSettings& settings) {
    nlohmann::ordered_json object;
    object["format"] = SETTINGS_FORMAT;
    object["version"] = SETTINGS_VERSION;
    object["gateways"] = settings.vecGateways;
    object["lastFolder"] = settings.strLastFolder;
    object["kind"] = FindUpgradeKind(settings.eKind)->pszWord;
    object["transfers"] = TransfersJson(settings.transfers);
    object["window"] = WindowJson(settings);
    // Indented by four spaces for people who edit the file, with UTF-8 kept as it is. The replace
    // handler puts U+FFFD for bytes that are not UTF-8, such as in a folder name, where the
    // default handler would throw.
    return object.dump(4, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::string ReadSettingsJson(std::string_view strText, CFleetSettings& settings) {
    // The last argument turns exceptions off: a syntax error gives a discarded value instead.
    const nlohmann::json object = nlohmann::json::parse(strText, nullptr, false);
    if (object.is_discarded()) {
        return "it is not JSON";
    }
    if (!object.is_object()) {
        return "it is not a JSON object";
    }
    // Starts with the defaults, which is how an absent field keeps its default.
    CFleetSettings read;
    CJsonFields fields(object);
    ReadMarker(fields);
    fields.Texts("gateways", read.vecGateways);
    fields.Text("lastFolder", read.strLastFolder);
    ReadKind(fields, read.eKind);
    CJsonFields transfers = fields.Object("transfers");
    ReadTransfers(transfers, read.transfers);
    CJsonFields window = fields.Object("window");
    ReadWindow(window, read);
    if (!fields.Fault().empty()) {
        return fields.Fault();
    }
    settings = std::move(read);
    return {};
}
