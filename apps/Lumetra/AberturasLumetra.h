#pragma once
// Every opening procedure of the client program: the framework's own and those of each area.
// The program registers them at start; tests register the very same set.
void RegistraAberturasLumetra();
