#pragma once
// Settings of the C library's allocator for programs that move large datasets.

// Keeps large blocks (a data packet, a dataset's columns) in the heap after they are freed instead of
// handing them back to the kernel, so that the next large open reuses pages already mapped instead of
// faulting in fresh zeroed ones. Call once, first thing in main().
void AjustaAlocadorParaGrandesDados();
