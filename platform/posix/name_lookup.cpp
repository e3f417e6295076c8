/*
 * Delegates to the shared lookup, passing gai_strerror as the way to put resolver error codes into
 * words.
 */
#include "platform/name_lookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "platform/bsd_name_lookup.h"

std::optional<std::uint32_t> LookUpIPv4Address(const std::string& strName, std::string& strReason) {
    return LookUpFirstIPv4Address(strName, strReason, gai_strerror);
}
