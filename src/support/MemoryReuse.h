#pragma once

namespace scalora {

/// A run allocates and frees the same big buffers (file bytes, rows, results)
/// for every file. Keeps freed memory mapped for the next file instead of
/// giving it back to the system, where touching fresh pages costs a fault each.
void KeepFreedMemoryForReuse();

/// Gives the memory kept by KeepFreedMemoryForReuse back to the system.
void ReturnFreedMemory();

}  // namespace scalora
