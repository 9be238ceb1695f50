// Reading a whole input file that must be a regular file: a FIFO, a device or a folder is
// refused before anything blocks on it, and no more is read than the file held when opened.
#pragma once

#include <stddef.h>

#include <string>

// The file's bytes into bytes; false with "PATH: what" in error.
bool ReadRegularFile(const std::string& path, std::string& bytes, std::string& error);

// Up to room bytes from the start of a regular file into buffer; 0 when it is none or unreadable.
size_t ReadRegularFileStart(const std::string& path, char* buffer, size_t room);
