#include "platform/ipv4_address.h"

#include <arpa/inet.h>

bool IsDottedIPv4(const char* pszText) {
    in_addr address{};
    return inet_pton(AF_INET, pszText, &address) == 1;
}
