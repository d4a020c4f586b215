// What the fuzz targets of the event file share: the program set up
// headless in a folder of its own, and each input written beside its
// executable as Dawnrig.dbs. Command lines are made to name a program that
// does not exist, so that no input starts anything.
#pragma once

#include "scheduler/event_file.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

extern const char NoProgram[];

// For LLVMFuzzerInitialize.
void SetUpProgram();
// Writes the input as the event file, with a main window and the virtual
// clock at a fixed moment; returns the bytes written.
std::string PutEventFile(const uint8_t* data, size_t size);

} // namespace fuzz
