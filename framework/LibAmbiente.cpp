#include "framework/LibAmbiente.h"

#include <QDate>

TCvAmbiente::TCvAmbiente() {
    const QDate hoje = QDate::currentDate();
    Dia = uint8_t(hoje.day());
    Mes = uint8_t(hoje.month());
    Ano = uint16_t(hoje.year());
}

namespace {
std::unique_ptr<TCvAmbiente> g_ambiente = std::make_unique<TCvAmbiente>();
}
TCvAmbiente* Ambiente = g_ambiente.get();
