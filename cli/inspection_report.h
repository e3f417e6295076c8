#pragma once

#include <cstdio>

#include "image/image_inspector.h"

// Writes the fields of an inspected image in readable form, one "name: value" line each, the
// extracted file when there is one, and last the verdict ("valid" or "invalid"). The problems
// themselves are not written here.
void WriteInspectionReport(const char* pszImagePath, const char* pszExtractPath,
                           const CImageInspection& inspection, std::FILE* pOut);
