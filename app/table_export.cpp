/*
 * Turns a table of text cells into CSV or JSON Lines and writes it to a file. Both formats walk
 * the column names and fetch each cell through CellOf, so rows of uneven length come out with the
 * table's width. ExportTable builds the whole text in memory before it touches the disk.
 */
#include "app/table_export.h"

#include <nlohmann/json.hpp>

#include "app/whole_file.h"

namespace {

// Returns a reference, so the empty cell is a static that outlives the call.
const std::string& CellOf(const std::vector<std::string>& vecRow, std::size_t uColumn) {
    static const std::string s_strEmpty;
    return uColumn < vecRow.size() ? vecRow[uColumn] : s_strEmpty;
}

// A field without special characters is copied as it is. Otherwise it is wrapped in quotes and
// each inner quote is written twice: 5" pipe becomes "5"" pipe".
void AppendCsvField(const std::string& strField, std::string& strText) {
    if (strField.find_first_of(",\"\r\n") == std::string::npos) {
        strText += strField;
        return;
    }
    strText += '"';
    for (const char cChar : strField) {
        strText += cChar;
        if (cChar == '"') {
            strText += '"';
        }
    }
    strText += '"';
}

// uColumns sets the width, not the row: with three columns, a row of the cells a and b gives
// "a,b," and a fourth cell would be dropped.
void AppendCsvRow(const std::vector<std::string>& vecRow, std::size_t uColumns,
                  std::string& strText) {
    for (std::size_t uColumn = 0; uColumn < uColumns; ++uColumn) {
        if (uColumn != 0) {
            strText += ',';
        }
        AppendCsvField(CellOf(vecRow, uColumn), strText);
    }
    strText += "\r\n";
}

}  // namespace

std::string CsvText(const CTableText& table) {
    const std::size_t uColumns = table.vecColumns.size();
    std::string strText;
    AppendCsvRow(table.vecColumns, uColumns, strText);
    for (const std::vector<std::string>& vecRow : table.vecRows) {
        AppendCsvRow(vecRow, uColumns, strText);
    }
    return strText;
}

std::string JsonLinesText(const CTableText& table) {
    std::string strText;
    for (const std::vector<std::string>& vecRow : table.vecRows) {
        // Made an object explicitly, so that a table without columns gives {} and not null.
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        for (std::size_t uColumn = 0; uColumn < table.vecColumns.size(); ++uColumn) {
            object[table.vecColumns[uColumn]] = CellOf(vecRow, uColumn);
        }
        // An indent of -1 keeps the object on one line, and line breaks inside cells are escaped,
        // so each line holds exactly one row.
        strText += object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        strText += '\n';
    }
    return strText;
}

std::string ExportTable(const std::string& strPath, ExportFormat eFormat, const CTableText& table,
                        IFileApi& files) {
    const std::string strText =
        eFormat == ExportFormat::Csv ? CsvText(table) : JsonLinesText(table);
    const std::string strError = ReplaceFileWith(strPath, strText, files);
    if (!strError.empty()) {
        return "Cannot export the table to " + strPath + ": " + strError;
    }
    return {};
}
