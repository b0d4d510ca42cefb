// The accounting export from in-memory provider rows: 50,000 receivable settlements in cash, each
// with interest, give 100,000 entries over a chart of 3,000 or 30,000 accounts; "Geracao" makes
// the entries alone (with the reduced codes from the chart), "GeracaoArquivo" also writes them
// through a 10-field layout with four formulas. The counter "lancamentos/s" is entries per second;
// the rows use the same 3,000 accounts with both charts, so the two chart sizes must give rates
// within 10 % of each other (the chart lookup does not grow with the chart).
#include "analysis/ArquivoLancamentosContabeis.h"
#include "analysis/LancamentosContabeis.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "reports/CvInterpretador.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int kLinhas = 50000;

QString Conta(int i) {
    return u"1.%1.%2"_s.arg(i / 100).arg(i % 100);
}

class TFonteBench : public TFonteLancamentos {
public:
    TFonteBench() {
        constexpr int Contas = 3000;
        const std::pair<const char16_t*, TFieldType> campos[] = {{u"PK", ftInteger},
                                                                 {u"PKPARCELASPAGASBAIXA", ftInteger},
                                                                 {u"DATABAIXA", ftDate},
                                                                 {u"DESCRICAOHISTORICO", ftString},
                                                                 {u"NOMEENTIDADE", ftString},
                                                                 {u"CONTACONTABILCC", ftString},
                                                                 {u"CONTACLIFOR", ftString},
                                                                 {u"VALORPARCELAPAGO", ftCurrency},
                                                                 {u"VALORJUROS", ftCurrency},
                                                                 {u"VALORMORA", ftCurrency},
                                                                 {u"VALORDESCONTO", ftCurrency},
                                                                 {u"VALORABATIMENTOS", ftCurrency}};
        for (const auto& [nome, tipo] : campos) {
            TFieldDef d;
            d.Name = QString::fromUtf16(nome);
            d.DataType = tipo;
            d.Size = tipo == ftString ? 60 : 0;
            baixas_.FieldDefs().push_back(d);
            vazio_.FieldDefs().push_back(d);
        }
        baixas_.CreateDataSet();
        vazio_.CreateDataSet();
        const TDateTime inicio = EncodeDate(2026, 6, 1);
        for (int i = 0; i < kLinhas; ++i) {
            baixas_.Append();
            baixas_.FieldByName(u"PK")->SetAsInteger(i / 3 + 1);
            baixas_.FieldByName(u"PKPARCELASPAGASBAIXA")->SetAsInteger(i + 1);
            baixas_.FieldByName(u"DATABAIXA")->SetAsDateTime(inicio + i % 30);
            baixas_.FieldByName(u"DESCRICAOHISTORICO")->SetAsString(u"NF %1"_s.arg(i));
            baixas_.FieldByName(u"NOMEENTIDADE")->SetAsString(u"CLIENTE %1"_s.arg(i % 500));
            baixas_.FieldByName(u"CONTACONTABILCC")->SetAsString(Conta(i % Contas));
            baixas_.FieldByName(u"CONTACLIFOR")->SetAsString(Conta((i * 7919) % Contas));
            baixas_.FieldByName(u"VALORPARCELAPAGO")->SetAsCurrency(Currency::FromRaw(1000000 + i));
            baixas_.FieldByName(u"VALORJUROS")->SetAsCurrency(Currency::FromRaw(1500));
            baixas_.Post();
        }
        baixas_.MergeChangeLog();
    }
    TClientDataSet& Abre(const QString& Provider, const TExtras& Extras) override {
        const bool recebimentos = Provider == u"dspBaixasPagarReceber"_s && !Extras.isEmpty() &&
                                  Extras.first().second.toString() == u"R"_s;
        return recebimentos ? baixas_ : vazio_;
    }

private:
    TClientDataSet baixas_;
    TClientDataSet vazio_;
};

QHash<QString, QString> Plano(int Contas) {
    QHash<QString, QString> p;
    for (int i = 0; i < Contas; ++i)
        p.insert(Conta(i), QString::number(i + 1));
    return p;
}

TOpcoesLancamentos Opcoes() {
    TOpcoesLancamentos o;
    o.Lote = 1;
    o.Tipos[size_t(TTipoLancamento::RecebimentosDinheiro)] = true;
    o.CnpjEmpresa = u"12.345.678/0001-95"_s;
    return o;
}

TLayoutLancamento Layout() {
    TLayoutLancamento l;
    l.Areas = {{3,
                {{1, u"Data"_s, {}, {}},
                 {2, {}, u";"_s, {}},
                 {3, u"ContaDebitoReduzido"_s, {}, {}},
                 {4, {}, u";"_s, {}},
                 {5, u"ContaCreditoReduzido"_s, {}, {}},
                 {6, {}, {}, u"Valor * 100"_s},
                 {7, {}, {}, u"Trim(Historico)"_s},
                 {8, {}, {}, u"Lote + 1"_s},
                 {9, {}, {}, u"CNPJEmpresa"_s},
                 {10, {}, u";"_s, {}}}}};
    return l;
}

void Geracao(benchmark::State& state, bool comArquivo) {
    const int contas = int(state.range(0));
    TFonteBench fonte;
    const QHash<QString, QString> plano = Plano(contas);
    const TContasIntegracao integracao;
    const TLayoutLancamento layout = Layout();
    QTemporaryDir dir;
    int64_t lancamentos = 0;
    for (auto _ : state) {
        TListaLancamentos lista(&plano);
        GeraLancamentosContabeis(Opcoes(), integracao, fonte, lista);
        if (comArquivo) {
            TCvInterpretador interpretador;
            GravaArquivoLancamentos(dir.path(), u"lctos.txt"_s,
                                    LinhasArquivoLancamentos(layout, lista, interpretador));
        }
        lancamentos += int64_t(lista.Lancamentos.size());
    }
    state.counters["lancamentos/s"] = benchmark::Counter(double(lancamentos), benchmark::Counter::kIsRate);
}

void BM_Geracao(benchmark::State& state) {
    Geracao(state, false);
}
void BM_GeracaoArquivo(benchmark::State& state) {
    Geracao(state, true);
}

} // namespace

BENCHMARK(BM_Geracao)->Arg(3000)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeracaoArquivo)->Arg(3000)->Arg(30000)->Unit(benchmark::kMillisecond);
