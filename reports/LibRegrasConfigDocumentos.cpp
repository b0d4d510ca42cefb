/*
 * Finds and checks the [[...]] macros in a document's text, and exports a document's configuration
 * and names its file. The macro functions share no state and scan the text by position, counting
 * from 0.
 */
#include "reports/LibRegrasConfigDocumentos.h"

#include "framework/LibFuncoesConfiguracao.h"

using namespace Qt::StringLiterals;

TResultadoMacros VerificaMacros(const QString& Texto,
                                const std::function<bool(const QString&)>& ValidaExpressao) {
    TResultadoMacros r;
    qsizetype de = 0;
    for (;;) {
        const qsizetype abre = Texto.indexOf(u"[["_s, de);
        if (abre < 0) return r;
        const qsizetype fecha = Texto.indexOf(u"]]"_s, abre + 2);
        // Points at the macro under test, so a failure reports its opening: "a[[X]]b[[" with X
        // accepted fails at 7.
        r.Posicao = int(abre);
        if (fecha < 0) {
            r.Valido = false;
            return r;
        }
        const QString macro = Texto.mid(abre + 2, fecha - abre - 2);
        if (macro.isEmpty()) {
            r.Valido = false;
            r.MacroVazia = true;
            return r;
        }
        // Without a validator, no macro is accepted.
        if (!ValidaExpressao || !ValidaExpressao(macro)) {
            r.Valido = false;
            return r;
        }
        de = fecha + 2;
        r.Posicao = -1;
    }
}

// Returns start and length, marks included; an unclosed macro runs to the end. "a[[X]]b[[Y" gives
// (1, 5) and (7, 3).
std::vector<std::pair<int, int>> TrechosMacros(const QString& Texto, int Inicio) {
    std::vector<std::pair<int, int>> t;
    qsizetype de = std::max(0, Inicio);
    for (;;) {
        const qsizetype abre = Texto.indexOf(u"[["_s, de);
        if (abre < 0) return t;
        const qsizetype fecha = Texto.indexOf(u"]]"_s, abre + 2);
        const qsizetype fim = fecha < 0 ? Texto.size() : fecha + 2;
        t.emplace_back(int(abre), int(fim - abre));
        if (fecha < 0) return t;
        de = fim;
    }
}

int MarcaAnterior(const QString& Texto, int Posicao) {
    const qsizetype p = std::min<qsizetype>(Posicao, Texto.size());
    qsizetype melhor = -1;
    for (const QString& m : {u"[["_s, u"]]"_s}) {
        // A negative start would make lastIndexOf count from the end of the text.
        if (p < 2) continue;
        const qsizetype k = Texto.lastIndexOf(m, p - 2);
        melhor = std::max(melhor, k);
    }
    // 0 means either no earlier mark or one at the very start.
    return melhor < 0 ? 0 : int(melhor);
}

QString ExportaConfiguracaoDocumento(TClientDataSet& Documento) {
    return ExportaDataSetTexto(Documento, {u"Pk"_s, u"Codigo"_s, u"DescrSelectsRelatorios"_s},
                               u"G_ConfiguracaoDocumentos"_s, true, nullptr, QString());
}

QString NomeArquivoDocumento(int Codigo) {
    return u"Configuração de Documentos "_s + QString::number(Codigo);
}
