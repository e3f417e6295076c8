#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_api.h"

// A table as the window shows it: its columns' names and each row's cells, one a column, all in
// UTF-8. The window chooses the columns; a row's cell beyond them is left out, a missing one is
// empty.
struct CTableText {
    std::vector<std::string> vecColumns;
    std::vector<std::vector<std::string>> vecRows;
};

enum class ExportFormat : std::uint8_t {
    Csv,        // RFC 4180: a header row, then a row a line
    JsonLines,  // an object a row, keyed by the columns' names
};

// RFC 4180: fields separated by commas, each line ended by CRLF, the header first; a field that
// holds a comma, a double quote or a line break is quoted, its double quotes doubled. No byte-order
// mark, which most readers would take into the first column's name.
std::string CsvText(const CTableText& table);
// One JSON object a row, its keys the columns' names in their order; bytes that are not UTF-8
// become U+FFFD.
std::string JsonLinesText(const CTableText& table);

// Writes the table at strPath in eFormat, new beside it and renamed into place, so that an export
// interrupted leaves no part of a file. Empty when it was written, else why not, as text for a log
// line.
std::string ExportTable(const std::string& strPath, ExportFormat eFormat, const CTableText& table,
                        IFileApi& files = SystemFileApi());
