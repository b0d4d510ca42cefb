#pragma once
// The toolkit's file dialogs in Portuguese where its translation leaves them in English: the kind
// of each file ("Pasta", "Arquivo txt"), its size and its date as a Brazilian reads them
// (16/12/2026 14:30), and the column titles. Every file dialog of the program gets it, the ones
// opened by the toolkit's own static functions included.

// Once per run; the hook lives with the application.
void InstalaDialogosArquivoEmPortugues();
