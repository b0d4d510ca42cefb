// Building and placing one printed-form document whose item area holds 50, 500 or 5,000 rows in
// memory: the tree of tables, the field buffer, the items over sheets and the fixed part on
// every sheet. The time should grow linearly with the rows.
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "reports/FuncoesImpressaoFormulario.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

TFieldDef Def(const char* nome, TFieldType tipo, int tamanho = 0, int precisao = 0, int escala = 0) {
    TFieldDef d;
    d.Name = QString::fromLatin1(nome);
    d.DataType = tipo;
    d.Size = tamanho;
    d.Precision = precisao;
    d.Scale = escala;
    return d;
}

TCampoFormulario Campo(double linha, double coluna, int tabela, const QString& nome, int tipo,
                       int tamanho = 0) {
    TCampoFormulario c;
    c.Linha = linha;
    c.Coluna = coluna;
    c.PkTabela = tabela;
    c.NomeCampo = nome;
    c.FkTipoCampo = tipo;
    c.Tamanho = tamanho;
    c.Inteiros = 7;
    c.Decimais = 2;
    c.SeparadorMilhar = true;
    return c;
}

std::unique_ptr<TDMImpressaoFormularios> Modulo(int itens) {
    auto f = std::make_unique<TFonteFormulariosMemoria>();
    f->Tabelas = {
        {500, 1, u"Pedido"_s, 0,
         u"Select P.PK as PKPEDIDO, <Campos> From PEDIDOS P Where P.PK = :PkFormularioPai"_s, false, 0},
        {550, 2, u"Itens"_s, 0,
         u"Select I.FK_PEDIDO as FKPEDIDO, <Campos> From ITENS I Where I.FK_PEDIDO = :PkFormularioPai"_s,
         true, 0},
    };
    auto pedidos = std::make_shared<TClientDataSet>();
    pedidos->FieldDefs() = {Def("PKPEDIDO", ftInteger), Def("PK", ftInteger), Def("NUMERO", ftInteger),
                            Def("TOTAL", ftBCD, 0, 18, 2)};
    pedidos->CreateDataSet();
    pedidos->Append();
    pedidos->Fields(0)->SetAsInteger(1);
    pedidos->Fields(1)->SetAsInteger(1);
    pedidos->Fields(2)->SetAsInteger(4711);
    pedidos->Fields(3)->SetAsString(u"123456.78"_s);
    pedidos->Post();
    pedidos->MergeChangeLog();
    auto linhas = std::make_shared<TClientDataSet>();
    linhas->FieldDefs() = {Def("FKPEDIDO", ftInteger), Def("DESCRICAO", ftString, 40), Def("QTDE", ftInteger),
                           Def("VALOR", ftBCD, 0, 18, 2)};
    linhas->CreateDataSet();
    for (int i = 0; i < itens; ++i) {
        linhas->Append();
        linhas->Fields(0)->SetAsInteger(1);
        linhas->Fields(1)->SetAsString(u"ITEM DE PEDIDO NUMERO "_s + QString::number(i));
        linhas->Fields(2)->SetAsInteger(i % 97);
        linhas->Fields(3)->SetAsString(QString::number(i * 3) + u".25"_s);
        linhas->Post();
    }
    linhas->MergeChangeLog();
    f->Resultados.insert(u"PEDIDOS"_s, pedidos);
    f->Resultados.insert(u"ITENS"_s, linhas);

    TLayoutFormulario l;
    l.Pk = 1;
    l.FkFinalidadeFormulario = 1;
    l.TamanhoFormulario = 66;
    l.LinhaFolha = 65;
    l.ColunaFolha = 60;
    TCampoFormulario total = Campo(62, 50, 500, u"P.TOTAL"_s, 2);
    total.CampoRodape = true;
    TLoopFormulario principal;
    principal.Pk = 10;
    principal.FkTipoLoop = 1;
    principal.TipoLoop = u"Sem Loop"_s;
    principal.Campos = {Campo(2, 10, 500, u"P.NUMERO"_s, 2), total};
    TLoopFormulario itensArea;
    itensArea.Pk = 11;
    itensArea.FkTipoLoop = 2;
    itensArea.TipoLoop = u"Produtos"_s;
    itensArea.LinhaInicial = 10;
    itensArea.LinhaFinal = 60;
    itensArea.Campos = {Campo(1, 2, 550, u"I.DESCRICAO"_s, 1, 30), Campo(1, 35, 550, u"I.QTDE"_s, 2),
                        Campo(1, 50, 550, u"I.VALOR"_s, 2)};
    l.Loops = {principal, itensArea};
    f->Layouts.push_back(l);
    auto dm = std::make_unique<TDMImpressaoFormularios>(nullptr, std::move(f));
    dm->AbreConfiguracao(1);
    return dm;
}

void BM_MontaDocumento(benchmark::State& state) {
    auto dm = Modulo(int(state.range(0)));
    for (auto _ : state) {
        dm->MontaBuffer(1);
        benchmark::DoNotOptimize(dm->BufferDefinitivo.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_MontaDocumento)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
