#pragma once
// What the registration entry points of a server library share: the library's own file and the
// writing (or removal) of its classes in a host's registry file.
#include <QString>

class TComServer;

// The file of the library that holds `simbolo` (the address of one of its own functions); empty
// when it cannot be told.
QString CaminhoDaBiblioteca(const void* simbolo);

// Registers (`registrar`) or unregisters the classes of `servidor` in the registry file `arquivo`,
// naming as their library the one that holds `simbolo`. 0 on success; -1, with a warning, on failure.
int RegistraServidor(const TComServer& servidor, const QString& arquivo, bool registrar,
                     const void* simbolo) noexcept;

// The library's DllServerStopping: with `parando` 1 the host is stopping, so every wait of the
// password checks ends and every statement the library's connections run is cancelled; with 0 the
// host has stopped and a host started later in the same process is served again, reading again
// from the database what the library kept of it (the users' reserved keys).
void ServidorParando(int parando) noexcept;

// The library's DllServerStarting, called by the host once it has loaded the library and before
// any connection is served: the configuration file the host was given is fixed here, once, and
// the connections only read it.
void ServidorIniciando() noexcept;

// The library's DllLiveHandles: the database handles its own copy of the wrappers holds now
// (attachments, transactions, prepared statements, in that order), so that a program that loads
// the library sees what the library left open as it sees its own.
void HandlesVivosDaBiblioteca(int* contagens) noexcept;
