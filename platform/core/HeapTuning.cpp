#include "platform/core/HeapTuning.h"
#include <malloc.h>

void AjustaAlocadorParaGrandesDados() {
    // Blocks up to 1 GiB come from the heap (glibc maps anything over 32 MiB on its own and unmaps it on
    // free), and up to 1 GiB of free memory at the top of the heap stays there for the next open.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
}

void DevolveMemoriaLivreAoSistema() {
    malloc_trim(0);
}
