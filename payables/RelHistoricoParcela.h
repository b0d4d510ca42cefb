#pragma once
// The text of the printed status history of one instalment (132 columns): the user header above
// the occurrences and one line per occurrence. No widgets: the history form hands the lines to
// the print job.
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct TOcorrenciaRelHistorico {
    TDateTime Data = DataVazia;
    QString Descricao;
    std::optional<Currency> ValorBaixa; // of the settlement line that wrote it, when one did
    QString DocumentoBaixa;
    QString ContaCorrente;
};

struct TDadosRelHistorico {
    QChar PagarReceber = u'P';
    QString Documento;
    QString Entidade;
    TDateTime Emissao = DataVazia;
    TDateTime Vencimento = DataVazia;
    Currency ValorParcela;
    QString Historico;
    std::vector<TOcorrenciaRelHistorico> Ocorrencias;
};

// The four lines of the user header: título and entity, value and history, the column titles
// and the dashes under them.
QStringList CabecalhoRelHistorico(const TDadosRelHistorico& Dados);
QString LinhaRelHistorico(const TOcorrenciaRelHistorico& Ocorrencia);
