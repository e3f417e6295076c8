/*
 * Joins month text, day and year; tm_mon counts from 0 and tm_year from 1900, so 9, 20, 100 give
 * "Oct. 20, 2000".
 */
#include "image/date_label.h"

#include <cstdio>

namespace {

constexpr const char* MONTH_TEXTS[12] = {
    "Jan.", "Feb.",   "March", "April", "May",  "June",
    "July", "August", "Sept.", "Oct.",  "Nov.", "Dec",
};

}  // namespace

void FormatDateLabel(const std::tm& date, char* pszLabel, std::size_t nSize) {
    std::snprintf(pszLabel, nSize, "%s %d, %d", MONTH_TEXTS[date.tm_mon % 12], date.tm_mday,
                  date.tm_year + 1900);
}
