#pragma once
// Settings of the C library's allocator for programs that move large datasets.

// Keeps large blocks (a data packet, a dataset's columns) in the heap after they are freed instead of
// handing them back to the kernel, so that the next large open reuses pages already mapped instead of
// faulting in fresh zeroed ones. Call once, first thing in main().
void AjustaAlocadorParaGrandesDados();

// Hands the heap's free memory back to the kernel (every thread's arena, pages in the middle of
// the heap too): after a very large block of work whose memory the process will not need again
// soon, such as a client's large delta on the server.
void DevolveMemoriaLivreAoSistema();
