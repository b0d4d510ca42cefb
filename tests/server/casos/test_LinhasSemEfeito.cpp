// Rows of a client's packet that would change nothing: a kind of change the provider's module has
// no statement for, a statement that finds no row, nested rows of a list that is only read. Each
// goes over the wire as a forged packet, fails (a new row or a deletion the form does not take with
// a message of its own, a change with the message of a row changed by another user) and leaves the
// database as it was; the honest change beside them still goes through.
#include "CenarioEmpresas.h"
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/remote/CodigoDataRequest.h"
#include "platform/remote/RemoteDataProvider.h"
#include "tests/support/ImpressaoTextos.h"
#include <QDate>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_linhas_sem_efeito {

using namespace Qt::StringLiterals;
using cenario::TCenarioEmpresas;

namespace {

const QString kAlteradoOutroUsuario = u"O registro foi alterado por outro usuário. Consulte-o novamente."_s;
const QString kInclusaoNaoPermitida =
    u"Não é possível incluir registros aqui: só os registros já gravados podem ser alterados."_s;
const QString kExclusaoNaoPermitida =
    u"Não é possível excluir registros aqui: só os registros já gravados podem ser alterados."_s;

class LinhasSemEfeito : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        c_ = new TCenarioEmpresas();
        for (const QString& sql : {
                 u"insert into CONTACORRENTE (PK, FK_EMPRESAS, CONTACORRENTE, ATIVO, NUMEROULTIMOCHEQUE)\n"
                 "values (500, 1, '500', 'S', 10)"_s,
                 u"insert into ENTIDADES (PK, CODIGO, NOME, FK_EMPRESAS, CLIENTE, FORNECEDOR)\n"
                 "values (700, 700, 'ACME LTDA', 1, 'S', 'N')"_s,
                 u"insert into TITULOPAGARRECEBER (PK, FK_EMPRESAS, PAGARRECEBER, DATAEMISSAO, DOCUMENTO,\n"
                 "  VALORORIGINAL, VALORTOTAL) values (600, 1, 'P', '2026-03-01', 'T600', 100, 100)"_s,
                 u"insert into PARCPAGARRECEBER (PK, FK_TITULOPAGARRECEBER, NUMERODAPARCELA, DOCUMENTOPARCELA,\n"
                 "  DATAVENCIMENTO, VALORPARCELA, VALORTOTAL, VALOREMABERTOPARCELA)\n"
                 "values (601, 600, 1, 'T600/1', '2026-04-01', 100, 100, 100)"_s,
                 // a batch of card receipts: the movement and the instalment it received
                 u"insert into ADMCARTAOCREDITO (PK, FK_EMPRESAS, CODADMCARTAO, NOME, CARTAOCREDITO, CARTAODEBITO)\n"
                 "values (30, 1, 30, 'CARTOES', 'S', 'S')"_s,
                 u"insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DEBITOCREDITO, VALOR,\n"
                 "  DATAEMISSAO, DATACOMPENSACAO, VINCULADO, LANCAMENTO, DESCRICAOHISTORICO)\n"
                 "values (800, 1, 500, 'C', 95, '2026-03-10', '2026-03-10', 'N', 800, 'LOTE CARTAO')"_s,
                 u"insert into CONTROLECARTAO (PK, FK_EMPRESAS, FK_ADMCARTAOCREDITO, CODIGO, CARTAODEBITOCREDITO,\n"
                 "  VALORVENDA) values (810, 1, 30, 810, 'C', 100)"_s,
                 u"insert into PARCELASCONTROLECARTAO (PK, FK_CONTROLECARTAO, NUMEROPARCELA, VALORRECEBER)\n"
                 "values (811, 810, 1, 95)"_s,
                 u"insert into RECEBIMENTOPARCCONTROLECARTAO (PK, FK_MOVTOCONTACORRENTE, FK_PARCELASCONTROLECARTAO,\n"
                 "  VALORRECEBIDO) values (812, 800, 811, 95)"_s,
             })
            c_->Executa(sql);
    }
    static void TearDownTestSuite() {
        delete c_;
        c_ = nullptr;
    }
    TCenarioEmpresas& C() { return *c_; }
    static TCenarioEmpresas* c_;
};

TCenarioEmpresas* LinhasSemEfeito::c_ = nullptr;

// The single error of an apply, which must be `mensagem`.
void EsperaErro(const TApplyResult& r, const QString& mensagem, const std::string& caso) {
    ASSERT_EQ(r.ErrorCount, 1) << caso;
    EXPECT_EQ(r.Errors[0].Message, mensagem) << caso;
}
void EsperaAlteradoOutroUsuario(const TApplyResult& r, const std::string& caso) {
    EsperaErro(r, kAlteradoOutroUsuario, caso);
}

using TValoresCaso = std::vector<std::pair<const char16_t*, QVariant>>;

// Opens `ds` on `prov` as TCenarioEmpresas::Abre does, from a case's list of values.
void Abre(TRemoteDataProvider& prov, TClientDataSet& ds, const TValoresCaso& valores) {
    ds.Close();
    ds.SetProvider(&prov);
    ds.Params().Clear();
    for (const TRemoteParam& p : prov.Server()->AS_GetParams(prov.ProviderName())) {
        QVariant valor;
        for (const auto& [nome, v] : valores)
            if (p.Name.compare(QStringView(nome), Qt::CaseInsensitive) == 0) valor = v;
        TFieldType tipo = TFieldType(p.DataType);
        if (tipo == ftUnknown) tipo = valor.typeId() == QMetaType::QString ? ftString : ftInteger;
        ds.Params().CreateParam(tipo, p.Name).SetValue(valor);
    }
    ds.Open();
}

// A new row through a provider that takes no new rows (or whose statement for them finds none):
// the module, the provider, the parameters it is opened with, the row's values and the count of
// what it would have written.
struct TInsercao {
    const char* caso;
    const char16_t* modulo;
    const char16_t* provedor;
    TValoresCaso parametros;
    TValoresCaso valores;
    const char16_t* escrita;
};

TEST_F(LinhasSemEfeito, NewRowsThatNoStatementWritesAreRefused) {
    const QDate dia(2026, 3, 10);
    const TInsercao casos[] = {
        {"boleto returned by a bank", u"DmCadBoletos", u"dspBoletosRetorno",
         {{u"iFk_Empresas", 1}, {u"iFK_ContaCorrente", 500}},
         {{u"PK", 990}, {u"NOSSONUMERO", u"990"_s}, {u"VALOR", 10}},
         u"select count(*) from BOLETOS where PK = 990"},
        {"account of a cheque run that does not exist", u"DmEmissaoCheques", u"dspContaCorrente",
         {{u"pk", 991}},
         {{u"PK", 991}, {u"NUMEROULTIMOCHEQUE", 55}},
         u"select count(*) from CONTACORRENTE where PK = 991 or NUMEROULTIMOCHEQUE = 55"},
        {"movement of the clearing list", u"DmCadMovtoContaCorrente", u"dspMovtoCCConciliacao",
         {{u"FK_EMPRESAS", 1}, {u"iFK_ContaCorrente", 500}, {u"dInicial", u"2026-03-01"_s}, {u"dFinal", u"2026-03-31"_s}},
         {{u"PK", 992}, {u"FK_EMPRESAS", 1}, {u"FK_CONTACORRENTE", 500}, {u"DEBITOCREDITO", u"C"_s}, {u"VALOR", 10},
          {u"DATAEMISSAO", dia}},
         u"select count(*) from MOVTOCONTACORRENTE where PK = 992"},
        {"batch of card receipts", u"DmBaixaControleCartao", u"dspMovtoCCBaixaControleCartao",
         {{u"iPk", 993}, {u"iFk_Empresas", 1}},
         {{u"PK", 993}, {u"FK_EMPRESAS", 1}, {u"VALOR", 10}, {u"DATAEMISSAO", dia}},
         u"select count(*) from MOVTOCONTACORRENTE where PK = 993"},
        {"roles of an entity", u"DmCadFornecedores", u"dspAtributosEntidade",
         {{u"PK", 994}},
         {{u"PK", 994}, {u"FORNECEDOR", u"S"_s}, {u"FK_EMPRESAS", 1}},
         u"select count(*) from ENTIDADES where PK = 994"},
        {"settlement of an instalment's list", u"DMCadBaixaTitulosPagar", u"dspBaixas",
         {{u"iFK_Parcela", 601}},
         {{u"PK", 995}, {u"FK_EMPRESAS", 1}, {u"DATABAIXA", dia}},
         u"select count(*) from BAIXAPAGARRECEBER where PK = 995"},
    };
    for (const TInsercao& c : casos) {
        auto s = C().EntraMaria(QString::fromUtf16(c.modulo), QString::fromUtf16(c.provedor));
        TClientDataSet ds(u"cdsForjado"_s);
        Abre(*s->prov, ds, c.parametros);
        ds.Append();
        for (const auto& [campo, valor] : c.valores) {
            TField* f = ds.FieldByName(QString::fromUtf16(campo));
            if (valor.typeId() == QMetaType::QDate)
                f->SetAsDateTime(FromQDate(valor.toDate()));
            else
                f->SetValue(valor);
        }
        ds.Post();
        // a new row the form does not take: not a row another user changed
        EsperaErro(s->prov->ApplyUpdates(ds.Delta(), 0), kInclusaoNaoPermitida, c.caso);
        EXPECT_EQ(C().Conta(QString::fromUtf16(c.escrita)), 0) << c.caso;
    }
}

// The account's last cheque number is written through a new row that names the account: the
// honest row still goes through.
TEST_F(LinhasSemEfeito, TheChequeRunStillWritesTheAccountsLastNumber) {
    auto s = C().EntraMaria(u"DmEmissaoCheques"_s, u"dspContaCorrente"_s);
    TClientDataSet ds(u"cdsContaCorrente"_s);
    TCenarioEmpresas::Abre(*s->prov, ds, {{u"pk", 991}});
    ds.Append();
    ds.FieldByName(u"PK")->SetAsInteger(500);
    ds.FieldByName(u"NUMEROULTIMOCHEQUE")->SetAsInteger(42);
    ds.Post();
    EXPECT_EQ(s->prov->ApplyUpdates(ds.Delta(), 0).ErrorCount, 0);
    EXPECT_EQ(C().Conta(u"select NUMEROULTIMOCHEQUE from CONTACORRENTE where PK = 500"_s), 42);
}

// An instalment is deleted with its título, never from the instalment maintenance.
TEST_F(LinhasSemEfeito, AnInstalmentIsNotDeletedFromItsMaintenance) {
    auto s = C().EntraMaria(u"DmCadTitulosReceber"_s, u"dspManParcPagarReceber"_s);
    TClientDataSet ds(u"cdsManParcPagarReceber"_s);
    TCenarioEmpresas::Abre(*s->prov, ds, {{u"iPk", 601}});
    ASSERT_EQ(ds.RecordCount(), 1);
    ds.Delete();
    EsperaErro(s->prov->ApplyUpdates(ds.Delta(), 0), kExclusaoNaoPermitida, "delete");
    EXPECT_EQ(C().Conta(u"select count(*) from PARCPAGARRECEBER where PK = 601"_s), 1);
}

// The instalments a batch of card receipts received are shown with it and never written from it:
// a change of one under the batch fails; with the batch's own change in the same packet (which the
// list refuses itself: a batch is only reversed there) nothing of either is written.
TEST_F(LinhasSemEfeito, NestedRowsOfAListThatIsOnlyReadAreRefused) {
    auto s = C().EntraMaria(u"DmBaixaControleCartao"_s, u"dspMovtoCCBaixaControleCartao"_s);
    TClientDataSet ds(u"cdsMovtoCCBaixaControleCartao"_s);
    TCenarioEmpresas::Abre(*s->prov, ds, {{u"iPk", 800}, {u"iFk_Empresas", 1}});
    ASSERT_EQ(ds.RecordCount(), 1);
    TClientDataSet parcelas(u"cdsParcelas"_s);
    parcelas.SetDataSetField(ds.FieldByName(u"qParcContrCartaoMovCC"));
    ASSERT_EQ(parcelas.RecordCount(), 1);
    parcelas.Edit();
    parcelas.FieldByName(u"VALORRECEBER")->SetAsCurrency(Currency(1));
    parcelas.Post();
    EsperaAlteradoOutroUsuario(s->prov->ApplyUpdates(ds.Delta(), 0), "nested");
    EXPECT_EQ(C().Conta(u"select cast(VALORRECEBER as integer) from PARCELASCONTROLECARTAO where PK = 811"_s),
              95);

    const QString kLoteSoExclusao =
        u"Lote recebido não pode ser alterado aqui: somente a exclusão do lote é permitida."_s;
    ds.Edit();
    ds.FieldByName(u"DESCRICAOHISTORICO")->SetAsString(u"LOTE ALTERADO"_s);
    ds.Post();
    EsperaErro(s->prov->ApplyUpdates(ds.Delta(), 0), kLoteSoExclusao, "batch and nested");
    EXPECT_EQ(C().Valor(u"select DESCRICAOHISTORICO from MOVTOCONTACORRENTE where PK = 800"_s).toString(),
              u"LOTE CARTAO"_s);
    EXPECT_EQ(C().Conta(u"select cast(VALORRECEBER as integer) from PARCELASCONTROLECARTAO where PK = 811"_s), 95);

    // The same packet in a transaction the client steers, which the client then commits: nothing
    // of it was written.
    s->prov->DataRequest(QVariant(int(drIniciaTransacao)));
    EsperaErro(s->prov->ApplyUpdates(ds.Delta(), 0), kLoteSoExclusao,
               "batch and nested, client's transaction");
    s->prov->DataRequest(QVariant(int(drCommit)));
    EXPECT_EQ(C().Valor(u"select DESCRICAOHISTORICO from MOVTOCONTACORRENTE where PK = 800"_s).toString(),
              u"LOTE CARTAO"_s);
    EXPECT_EQ(C().Conta(u"select cast(VALORRECEBER as integer) from PARCELASCONTROLECARTAO where PK = 811"_s),
              95);

    // An instalment deleted from under a batch that stays.
    TCenarioEmpresas::Abre(*s->prov, ds, {{u"iPk", 800}, {u"iFk_Empresas", 1}});
    parcelas.SetDataSetField(ds.FieldByName(u"qParcContrCartaoMovCC"));
    ASSERT_EQ(parcelas.RecordCount(), 1);
    parcelas.Delete();
    EsperaErro(s->prov->ApplyUpdates(ds.Delta(), 0), kExclusaoNaoPermitida, "nested delete");
    EXPECT_EQ(C().Conta(u"select count(*) from RECEBIMENTOPARCCONTROLECARTAO where PK = 812"_s), 1);
}

// A movement's description is not among what the clearing writes: its change alone fails instead
// of being reported done, while the clearing's own change still goes through.
TEST_F(LinhasSemEfeito, AChangeTheClearingDoesNotWriteIsRefused) {
    auto s = C().EntraMaria(u"DmCadMovtoContaCorrente"_s, u"dspMovtoCCConciliacao"_s);
    TClientDataSet ds(u"cdsMovtoCCConciliacao"_s);
    const cenario::TValores periodo = {{u"FK_EMPRESAS", 1},
                                       {u"iFK_ContaCorrente", 500},
                                       {u"dInicial", u"2026-03-01"_s},
                                       {u"dFinal", u"2026-03-31"_s}};
    TCenarioEmpresas::Abre(*s->prov, ds, periodo);
    ASSERT_TRUE(ds.Locate(u"PK"_s, 800));
    ds.Edit();
    ds.FieldByName(u"DESCRICAOHISTORICO")->SetAsString(u"OUTRA DESCRICAO"_s);
    ds.Post();
    EsperaAlteradoOutroUsuario(s->prov->ApplyUpdates(ds.Delta(), 0), "description");
    EXPECT_EQ(C().Valor(u"select DESCRICAOHISTORICO from MOVTOCONTACORRENTE where PK = 800"_s).toString(),
              u"LOTE CARTAO"_s);

    TCenarioEmpresas::Abre(*s->prov, ds, periodo);
    ASSERT_TRUE(ds.Locate(u"PK"_s, 800));
    ds.Edit();
    ds.FieldByName(u"IDLCTOBANCO")->SetAsString(u"EXTRATO-1"_s);
    ds.Post();
    EXPECT_EQ(s->prov->ApplyUpdates(ds.Delta(), 0).ErrorCount, 0);
    EXPECT_EQ(C().Valor(u"select IDLCTOBANCO from MOVTOCONTACORRENTE where PK = 800"_s).toString(), u"EXTRATO-1"_s);
}

// The countries are the same for every company: their register changes a country's municipal code
// and nothing else. A new country, a deletion, a new name or central-bank code sent over the wire
// by a user of the register fail and leave the table as it was; the municipal code goes through.
TEST_F(LinhasSemEfeito, TheCountriesRegisterChangesOnlyTheMunicipalCode) {
    auto s = C().EntraMaria(u"DMCadPaises"_s, u"dspPaises"_s);
    TClientDataSet ds(u"cdsPaises"_s);
    const auto abre = [&] {
        Abre(*s->prov, ds, {{u"PK", 1}});
        ASSERT_EQ(ds.RecordCount(), 1);
    };
    abre();
    ds.Append();
    ds.FieldByName(u"PK")->SetAsInteger(9901);
    ds.FieldByName(u"NOME")->SetAsString(u"PAIS NOVO"_s);
    ds.FieldByName(u"CODIGOBACEN")->SetAsInteger(9901);
    ds.Post();
    EsperaErro(s->prov->ApplyUpdates(ds.Delta(), 0), kInclusaoNaoPermitida, "new country");
    EXPECT_EQ(C().Conta(u"select count(*) from PAISES where PK = 9901 or CODIGOBACEN = 9901"_s), 0);

    abre();
    ds.Delete();
    EsperaErro(s->prov->ApplyUpdates(ds.Delta(), 0), kExclusaoNaoPermitida, "deletion");
    EXPECT_EQ(C().Conta(u"select count(*) from PAISES where PK = 1"_s), 1);

    struct Caso {
        const char* caso;
        const char16_t* campo;
        QVariant valor;
    };
    const Caso recusados[] = {
        {"renamed", u"NOME", u"PAIS RENOMEADO"_s},
        {"central-bank code", u"CODIGOBACEN", 9902},
    };
    for (const Caso& c : recusados) {
        abre();
        ds.Edit();
        ds.FieldByName(QString::fromUtf16(c.campo))->SetValue(c.valor);
        ds.Post();
        EsperaAlteradoOutroUsuario(s->prov->ApplyUpdates(ds.Delta(), 0), c.caso);
    }
    EXPECT_EQ(
        C().Conta(u"select count(*) from PAISES where PK = 1 and NOME = 'Brasil' and CODIGOBACEN = 1058"_s),
        1);

    abre();
    ds.Edit();
    ds.FieldByName(u"CODIGOBARUERI")->SetAsInteger(1);
    ds.Post();
    EXPECT_EQ(s->prov->ApplyUpdates(ds.Delta(), 0).ErrorCount, 0);
    EXPECT_EQ(C().Conta(u"select CODIGOBARUERI from PAISES where PK = 1"_s), 1);
}

// The images' provider writes its own statements on IMAGENS: a change of nothing but a column its
// query does not have fails, and the row stays as it was.
TEST_F(LinhasSemEfeito, AChangeOfAColumnTheQueryLacksIsRefused) {
    C().Executa(u"insert into IMAGENS (PK, CODIGO, DESCRICAO) values (900, 900, 'LOGO')"_s);
    auto s = C().EntraMaria(u"DMLib"_s, u"dspCadImagens"_s);
    TClientDataSet ds(u"cdsForjado"_s);
    TFieldDef pk;
    pk.Name = u"PK"_s;
    pk.DataType = ftInteger;
    TFieldDef outra;
    outra.Name = u"NAOEXISTE"_s;
    outra.DataType = ftString;
    outra.Size = 20;
    ds.FieldDefs() = {pk, outra};
    ds.CreateDataSet();
    ds.Append();
    ds.FieldByName(u"PK"_s)->SetAsInteger(900);
    ds.FieldByName(u"NAOEXISTE"_s)->SetAsString(u"A"_s);
    ds.Post();
    ds.MergeChangeLog();
    ds.Edit();
    ds.FieldByName(u"NAOEXISTE"_s)->SetAsString(u"B"_s);
    ds.Post();
    EsperaAlteradoOutroUsuario(s->prov->ApplyUpdates(ds.Delta(), 0), "column the query lacks");
    EXPECT_EQ(C().Valor(u"select DESCRICAO from IMAGENS where PK = 900"_s).toString(), u"LOGO"_s);
}

} // namespace

} // namespace teste_linhas_sem_efeito
