#pragma once

namespace processmemory {

// Resident memory of this process in kB, from /proc; 0 when unknown.
long residentKb();

}  // namespace processmemory
