/*
 * Reads an export layout, builds the text lines of the accounting file from it and writes them,
 * and formats the checking sheet. LeLayoutLancamento copies the nested datasets into plain
 * structures; LinhasArquivoLancamentos then runs the areas through MontaLinhaAreaLancamento, which
 * joins entry fields, fixed texts and formula results. Entry fields are found by their position in
 * CamposLancamentoContabil, and the local helpers depend on that order. A field has two text
 * forms, one for the file and one for formulas. The sheet does not use the layout: its lines go
 * one by one to a print callback.
 */
#include "analysis/ArquivoLancamentosContabeis.h"

#include "framework/LibFuncoesSistema.h"
#include "platform/core/Exceptions.h"
#include "platform/core/TextCodec.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "reports/CvInterpretador.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

enum class TTipoCampo { Data, Numero, Texto };

// The entry field of a name (without regard to case), and its kind.
struct TCampoEntrada {
    // -1 marks an unknown name; callers test it before using Tipo.
    int Indice = -1;
    TTipoCampo Tipo = TTipoCampo::Texto;
};
TCampoEntrada CampoEntrada(const QString& Nome) {
    const QStringList& campos = CamposLancamentoContabil();
    const QString nome = Nome.trimmed();
    for (int i = 0; i < campos.size(); ++i)
        if (campos[i].compare(nome, Qt::CaseInsensitive) == 0) {
            // Positions in CamposLancamentoContabil. Texto, Inteiro and the tests for 8 (Valor)
            // use the same numbering, so moving or inserting a field there means changing all of
            // them.
            static const int numeros[] = {1, 8, 10, 11, 12, 13};
            TTipoCampo t = i == 0 ? TTipoCampo::Data : TTipoCampo::Texto;
            for (int n : numeros)
                if (n == i) t = TTipoCampo::Numero;
            return {i, t};
        }
    return {};
}

QString Texto(const TLancamentoContabil& l, int i) {
    switch (i) {
    case 2:
        return l.Documento;
    case 3:
        return l.ContaDebito;
    case 4:
        return l.ContaDebitoReduzido;
    case 5:
        return l.ContaCredito;
    case 6:
        return l.ContaCreditoReduzido;
    case 7:
        return l.Historico;
    case 9:
        return l.Origem;
    case 14:
        return l.CNPJEmpresa;
    default:
        return {};
    }
}

// Position 8 is absent because Valor is a Currency; callers format it themselves before getting
// here.
int Inteiro(const TLancamentoContabil& l, int i) {
    switch (i) {
    case 1:
        return l.Lote;
    case 10:
        return l.PkOrigem;
    case 11:
        return l.TipoOrigem;
    case 12:
        return l.iPkParcelasPagasBaixa;
    case 13:
        return l.iPkMovtoContaCorrente;
    default:
        return 0;
    }
}

QString DataLonga(TDateTime d) {
    return ToQDate(d).toString(u"dd/MM/yyyy"_s);
}

} // namespace

const TAreaLayoutLancamento* TLayoutLancamento::Area(int Tipo) const {
    // With two areas of one kind the first wins. The pointer leads into Areas and holds only while
    // that vector is unchanged.
    for (const TAreaLayoutLancamento& a : Areas)
        if (a.TipoArea == Tipo) return &a;
    return nullptr;
}

TLayoutLancamento LeLayoutLancamento(TClientDataSet& Config) {
    TLayoutLancamento l;
    l.NomeArquivo = Config.FieldByName(u"NOMEARQUIVO")->AsString();
    l.CaminhoArquivo = Config.FieldByName(u"CAMINHOARQUIVO")->AsString();
    l.SolicitaLote = Config.FieldByName(u"SOLICITALOTE")->AsString() == u"S"_s;
    TField* campoAreas = Config.FindField(u"QAreaLctoContabil");
    // Without the nested areas the layout has no Areas, so LinhasArquivoLancamentos gives no lines
    // and GravaArquivoLancamentos writes no file.
    if (!campoAreas) return l;
    TClientDataSet areas;
    areas.SetDataSetField(campoAreas);
    for (areas.First(); !areas.Eof(); areas.Next()) {
        TAreaLayoutLancamento a;
        a.TipoArea = areas.FieldByName(u"FK_TIPOAREALANCAMENTOCONTABIL")->AsInteger();
        // A new dataset is bound for each area record, so the fields read belong to the area on
        // which the outer loop stands.
        if (TField* campoCampos = areas.FindField(u"QCamposLctoContabil")) {
            TClientDataSet campos;
            campos.SetDataSetField(campoCampos);
            for (campos.First(); !campos.Eof(); campos.Next())
                a.Campos.push_back({campos.FieldByName(u"ORDEM")->AsInteger(),
                                    campos.FieldByName(u"CAMPO")->AsString(),
                                    campos.FieldByName(u"TEXTOFIXO")->AsString(),
                                    campos.FieldByName(u"CALCULADO")->AsString()});
            campos.SetDataSetField(nullptr);
        }
        // Stable, so fields with the same ORDEM keep the order in which the dataset gave them.
        std::stable_sort(a.Campos.begin(), a.Campos.end(),
                         [](const TCampoLayoutLancamento& x, const TCampoLayoutLancamento& y) {
                             return x.Ordem < y.Ordem;
                         });
        l.Areas.push_back(std::move(a));
    }
    areas.SetDataSetField(nullptr);
    return l;
}

QString TextoCampoLancamento(const TLancamentoContabil& l, const QString& Campo) {
    const TCampoEntrada c = CampoEntrada(Campo);
    // Here an unknown name raises, while ValorFormulaLancamento answers it with an empty text.
    if (c.Indice < 0) throw Exception(u"Campo '%1' não encontrado"_s.arg(Campo));
    switch (c.Tipo) {
    case TTipoCampo::Data:
        return DataLonga(l.Data);
    case TTipoCampo::Numero:
        // the plain text of the number with the decimal mark of the workstation's settings
        return c.Indice == 8 ? l.Valor.ToString(QLatin1Char(','), -1) : QString::number(Inteiro(l, c.Indice));
    case TTipoCampo::Texto:
        break;
    }
    return Texto(l, c.Indice);
}

QString ValorFormulaLancamento(const TLancamentoContabil* l, const QString& Nome) {
    const TCampoEntrada c = CampoEntrada(Nome);
    if (c.Indice < 0) return {};
    // without an entry (an empty list) the fields are empty: blank texts, zero numbers
    static const TLancamentoContabil vazio;
    if (!l) {
        // Two quotes form an empty text, so the default entry's Data is not formatted.
        if (c.Tipo == TTipoCampo::Data) return u"\"\""_s;
        l = &vazio;
    }
    switch (c.Tipo) {
    case TTipoCampo::Data:
        return u"\""_s + DataLonga(l->Data) + u"\""_s;
    case TTipoCampo::Numero: {
        // Four decimals plus a literal zero make five: 1234.5 becomes 1234.50000. Integers get the
        // five zeros as text, 7 becoming 7.00000.
        const QString n = c.Indice == 8 ? l->Valor.ToString(QLatin1Char('.'), 4) + u"0"_s
                                        : QString::number(Inteiro(*l, c.Indice)) + u".00000"_s;
        // Pads on the left, six blanks for 1234.50000; a number longer than 16 positions is not
        // cut.
        return n.rightJustified(16);
    }
    case TTipoCampo::Texto:
        break;
    }
    return u"\""_s + Texto(*l, c.Indice) + u"\""_s;
}

QString MontaLinhaAreaLancamento(const TAreaLayoutLancamento& Area, const TLancamentoContabil* l,
                                 TCvInterpretador& Interpretador) {
    QString linha;
    // The interpreter asks for field values by name through this callback; l may be null, which
    // ValorFormulaLancamento handles.
    const auto valor = [l](const QString& Nome, QString& Valor) { Valor = ValorFormulaLancamento(l, Nome); };
    for (const TCampoLayoutLancamento& c : Area.Campos) {
        if (!c.Campo.isEmpty()) {
            // Without an entry a field adds nothing, but its name is still checked, so a wrong
            // layout is reported for an empty list too.
            if (l)
                linha += TextoCampoLancamento(*l, c.Campo);
            else if (CampoEntrada(c.Campo).Indice < 0)
                throw Exception(u"Campo '%1' não encontrado"_s.arg(c.Campo));
        } else if (!c.TextoFixo.isEmpty()) {
            linha += c.TextoFixo;
        } else if (!c.Calculado.isEmpty()) {
            QString r;
            Interpretador.Interpreta(c.Calculado, r, valor);
            // A character result loses its quotes; other results go in as the interpreter returned
            // them.
            linha += TCvInterpretador::EhExpressaoCaractere(r) ? TCvInterpretador::RetiraAspas(r) : r;
        }
    }
    return linha;
}

QStringList LinhasArquivoLancamentos(const TLayoutLancamento& Layout, const TListaLancamentos& Lista,
                                     TCvInterpretador& Interpretador) {
    QStringList linhas;
    // The last entry added need not be the latest by date. It is null for an empty list, and areas
    // 1 and 2 are still built then.
    const TLancamentoContabil* atual = Lista.Lancamentos.empty() ? nullptr : &Lista.Lancamentos.back();
    for (int tipo : {1, 2})
        if (const TAreaLayoutLancamento* a = Layout.Area(tipo)) {
            const QString l = MontaLinhaAreaLancamento(*a, atual, Interpretador);
            if (!l.isEmpty()) linhas << l;
        }
    if (const TAreaLayoutLancamento* a = Layout.Area(3))
        for (const TLancamentoContabil* e : Lista.PorData()) {
            const QString l = MontaLinhaAreaLancamento(*a, e, Interpretador);
            if (!l.isEmpty()) linhas << l;
        }
    return linhas;
}

QString NomeArquivoLancamentos(const TLayoutLancamento& Layout, const TLancamentoContabil* Atual,
                               QDate Inicial, QDate Final, TCvInterpretador& Interpretador) {
    if (Layout.NomeArquivo.trimmed().isEmpty())
        // "/" cannot stand in a file name: the dates are written with "-"
        return u"Lctos Contabeis - "_s + Inicial.toString(u"dd-MM-yyyy"_s) + u" a "_s +
               Final.toString(u"dd-MM-yyyy"_s) + u".txt"_s;
    QString r;
    Interpretador.Interpreta(Layout.NomeArquivo, r, [Atual](const QString& Nome, QString& Valor) {
        Valor = ValorFormulaLancamento(Atual, Nome);
    });
    // Field texts reach the formula in double quotes; all quotes are removed, also those inside
    // the name.
    r.remove(u'"');
    return LimpaNomeArquivo(r);
}

bool GravaArquivoLancamentos(const QString& Pasta, const QString& Arquivo, const QStringList& Linhas) {
    // Tested before the folder is made, so an empty export leaves nothing on the disk.
    if (Linhas.isEmpty()) return false;
    if (!QDir().mkpath(Pasta)) throw Exception(u"Não foi possível criar a pasta %1."_s.arg(Pasta));
    const QString caminho = QDir(Pasta).filePath(Arquivo);
    QString texto;
    for (const QString& l : Linhas)
        texto += l + u"\r\n"_s;
    // Leaving by an exception before commit discards the temporary file.
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly))
        throw Exception(u"Não foi possível criar o arquivo %1."_s.arg(QDir::toNativeSeparators(caminho)));
    f.write(ToWindows1252(texto));
    // commit also fails after an earlier write error, which is why the result of write needs no
    // test of its own.
    if (!f.commit())
        throw Exception(u"Não foi possível criar o arquivo %1."_s.arg(QDir::toNativeSeparators(caminho)));
    return true;
}

QStringList CabecalhoPlanilhaConferencia(const TCabecalhoPlanilha& c) {
    const QString traco(132, u'-');
    QStringList l = {traco, u"PLANILHA DE CONFERÊNCIA DE EXPORTAÇÃO DE LANÇAMENTOS CONTÁBEIS"_s,
                     u"Data da Exportação:"_s + c.Agora.toString(u"dd/MM/yy - hh:mm:ss"_s) + u" - "_s +
                         c.Inicial.toString(u"dd/MM/yyyy"_s) + u" a "_s + c.Final.toString(u"dd/MM/yyyy"_s)};
    if (c.Filtro == TFiltroContas::ComContas) l << u"Somente Lançamentos \"COM\" Contas Definidas"_s;
    if (c.Filtro == TFiltroContas::SemContas) l << u"Somente Lançamentos \"SEM\" Contas Definidas"_s;
    l << traco;
    return l;
}

QStringList CabecalhoGrupoPlanilha(const QString& Titulo) {
    return {QString(), Titulo,
            u"Data     Lt. Docum.  Valor          Conta Debito       Conta Credito      Historico"_s,
            u"-------- --- ------- -------------- ------------------ ------------------ "
            u"--------------------------------------------------"_s};
}

QString LinhaPlanilhaConferencia(const TLancamentoContabil& l) {
    // The widths 8, 3, 7, 14, 18 and 18 with a blank between must match the dashes in
    // CabecalhoGrupoPlanilha. They are minimums: batch 7 prints as 007, but a document number over
    // 7 characters shifts the columns after it.
    return ToQDate(l.Data).toString(u"dd/MM/yy"_s) + u' ' + u"%1"_s.arg(l.Lote, 3, 10, QLatin1Char('0')) +
           u' ' + l.Documento.leftJustified(7) + u' ' +
           l.Valor.ToString(QLatin1Char('.'), 2).rightJustified(14) + u' ' + l.ContaDebito.leftJustified(18) +
           u' ' + l.ContaCredito.leftJustified(18) + u' ' + l.Historico;
}

void TPlanilhaConferencia::Inicio() {
    for (const QString& l : CabecalhoPlanilhaConferencia(cabecalho_))
        imprime_(l);
}

void TPlanilhaConferencia::Grupo(const QString& Titulo) {
    for (const QString& l : CabecalhoGrupoPlanilha(Titulo))
        imprime_(l);
}

// The entry is only read: nothing of it is kept once its line is printed.
void TPlanilhaConferencia::Lancamento(TLancamentoContabil&& l) {
    imprime_(LinhaPlanilhaConferencia(l));
}
