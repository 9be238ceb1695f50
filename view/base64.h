// Base64 of bytes (RFC 4648, with padding), for binary carried in a JSON answer.
#pragma once

#include <string>

std::string Base64(const std::string& bytes);
