#include "image/firmware_lead_in.h"

std::uint8_t FirmwareLeadIn[FIRMWARE_LEAD_IN_SIZE];
