#pragma once
// The card control query's display: the rows of the card query (one per repasse instalment and
// receipt) turned into the rows shown, with the four totals.
//
// A group is one instalment (sale key and instalment number). Its first row carries the
// instalment's columns and adds its value, the amount to receive and the open amount to the
// totals; every row carries one receipt and adds it to "Total Recebido"; the group's last row
// shows as open the amount to receive less every receipt of the group. "Em aberto" and
// "Quitados" choose the groups: an instalment with an open amount is shown with "Em aberto", a
// fully received one with "Quitados".
#include "platform/core/Currency.h"

#include <QString>

class TClientDataSet;

struct TTotaisCartao {
    Currency Vendas;
    Currency Receber;
    Currency Recebido;
    Currency EmAberto;
};

// The client order of the query's rows for "Venda" or "Repasse".
QString OrdemConsultaCartao(const QString& Ordenacao);

// Recreates Exibicao (a local dataset) with the display columns and fills it from the rows of
// Consulta in their current order; the cursor ends on the first row shown.
TTotaisCartao MontaConsultaCartao(TClientDataSet& Consulta, TClientDataSet& Exibicao, bool EmAberto, bool Quitados);
