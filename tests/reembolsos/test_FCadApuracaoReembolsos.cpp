// The reimbursement calculation through the server: credits less debits, the receivable título
// named after the calculation with its instalments and the customer's cost centre, rescaled when
// the value moves and made anew when the condition changes, emptied with the list, refused below
// zero, and locked once an instalment has a settlement row. Every saved calculation adds up:
// título = value = Σ instalments = Σ each apportionment list.
#include "FixtureReembolsos.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/CLibClientDataSet.h"
#include "payables/CamposDataSet.h"
#include "payables/FApropriacoes.h"
#include "payables/FCadApuracaoReembolsos.h"
#include "payables/FSelReembolsosApurar.h"

#include <QPushButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

class CadApuracao : public ReembolsosTeste {
protected:
    std::unique_ptr<TCadApuracaoReembolsos> Abre(int pk = 0) {
        auto f = std::make_unique<TCadApuracaoReembolsos>(nullptr);
        f->ToolBar->InclusaoEmLote = false;
        EXPECT_TRUE(f->Inicializa(pk));
        MostraJanela(*f);
        return f;
    }
    // The selection over the form's list: every reimbursement offered marked, then confirmed.
    void SelecionaTodos(TCadApuracaoReembolsos& f) {
        TSelReembolsosApurar s(&f, InteiroCampo(*f.cds(), u"FK_ENTIDADES"), f.cds()->PegaPk(),
                               f.cdsReembolsos(), f.cds()->RemoteServer());
        s.Pesquisa();
        s.MarcaTodos(true);
        s.Confirma();
        f.AtualizaValor();
    }
    // A new calculation of customer 101 on 01/12/2026 with the code given (0: the numbering's).
    void Nova(TCadApuracaoReembolsos& f, int codigo) {
        f.ToolBar->BotaoInclue->Click();
        ASSERT_EQ(f.ToolBar->Estado, 1);
        TClientDataSet& ds = *f.cds();
        if (codigo != 0) ds.FieldByName(u"CODIGO"_s)->SetAsInteger(codigo);
        ds.FieldByName(u"DATA"_s)->SetAsDateTime(EncodeDate(2026, 12, 1));
        ds.FieldByName(u"FK_ENTIDADES"_s)->SetAsInteger(101);
        f.SaiCliente();
    }
    void Condicao(TCadApuracaoReembolsos& f, int condicao) {
        f.EditaTitulo();
        f.cdsTitulosReceber().FieldByName(u"FK_CONDICAOPAGAMENTO"_s)->SetAsInteger(condicao);
        f.SaiCondicao();
    }
    void Grava(TCadApuracaoReembolsos& f) {
        Textos.clear();
        f.ToolBar->BotaoGrava->Click();
        ASSERT_EQ(f.ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString() << Vazios(&f);
    }
    int PkTitulo(int apuracao) {
        return Valor(u"select PK from TITULOPAGARRECEBER where FK_APURACAOREEMBOLSOS = %1"_s.arg(apuracao))
            .toInt();
    }
    QStringList ParcelasBanco(int titulo, const char* campo = "VALORPARCELA") {
        QStringList r;
        const QVariant v =
            Valor(u"select list(%1, ';') from (select %1 from PARCPAGARRECEBER where "
                  "FK_TITULOPAGARRECEBER = %2 order by NUMERODAPARCELA)"_s.arg(QLatin1String(campo))
                      .arg(titulo));
        return v.toString().split(u';');
    }
    // The saved calculation adds up: título = value = Σ instalments = Σ each list that has rows.
    void Coerente(int apuracao, const char* valor) {
        EXPECT_EQ(Soma(u"select VALOR from APURACAOREEMBOLSOS where PK = %1"_s.arg(apuracao)), Rs(valor));
        const int t = PkTitulo(apuracao);
        ASSERT_NE(t, 0);
        EXPECT_EQ(Soma(u"select VALORORIGINAL from TITULOPAGARRECEBER where PK = %1"_s.arg(t)), Rs(valor));
        VerificaCoerencia(t);
    }
    void VerificaCoerencia(int pk) {
        const QString p = QString::number(pk);
        const Currency total = Soma(u"select VALORTOTAL from TITULOPAGARRECEBER where PK = "_s + p);
        EXPECT_EQ(
            Soma(u"select sum(VALORPARCELA) from PARCPAGARRECEBER where FK_TITULOPAGARRECEBER = "_s + p),
            total);
        for (const char* t : {"APROPRIACAOCLASSFINANCEIRA", "APROPRIACAOCENTROCUSTO", "APROPRIACAOAREAS"}) {
            const Currency s = Soma(
                u"select sum(VALOR) from %1 where FK_TITULOPAGARRECEBER = %2"_s.arg(QLatin1String(t), p));
            if (!s.IsZero()) {
                EXPECT_EQ(s, total) << t;
            }
        }
    }
};

// 100,00 + 30,00 − 50,00 = 80,00: a título "RB.000042" of the customer in two instalments of the
// condition, its cost centre with the whole value, the reimbursements linked.
TEST_F(CadApuracao, CreditosMenosDebitosViramUmTitulo) {
    Reembolso(901, 1, 101, "100", "C");
    Reembolso(902, 2, 101, "30", "C");
    Reembolso(903, 3, 101, "50", "D");
    Reembolso(904, 4, 100, "70", "C"); // another customer's
    auto f = Abre();
    EXPECT_TRUE(f->windowTitle().startsWith(u"Cadastro de Apuração de Reembolsos"_s));
    Nova(*f, 42);
    EXPECT_TRUE(f->BtnSelecaoReembolsos->isEnabled());
    SelecionaTodos(*f);
    EXPECT_EQ(Valores(f->cdsReembolsos(), u"PK"_s).size(), 3);
    EXPECT_EQ(f->cds()->FieldByName(u"VALOR"_s)->AsCurrency(), Rs("80"));
    Condicao(*f, 801);
    TClientDataSet& t = f->cdsTitulosReceber();
    EXPECT_EQ(t.FieldByName(u"DOCUMENTO"_s)->AsString(), u"RB.000042"_s);
    EXPECT_EQ(t.FieldByName(u"PAGARRECEBER"_s)->AsString(), u"R"_s);
    EXPECT_EQ(t.FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO"_s)->AsInteger(), 6);
    EXPECT_EQ(t.FieldByName(u"QUANTIDADEPARCELAS"_s)->AsInteger(), 2);
    EXPECT_EQ(Valores(f->cdsParcelas(), u"VALORPARCELA"_s), (QStringList{u"40.00"_s, u"40.00"_s}));
    EXPECT_EQ(Valores(*f->Apropriacoes->Centros.cds), QStringList{u"80.00"_s});
    t.FieldByName(u"DESCRICAOHISTORICO"_s)->SetAsString(u"REEMBOLSOS NOVEMBRO"_s);
    Fotografa(f.get(), u"FCadApuracaoReembolsos"_s);
    f->PCApuracao->setCurrentWidget(f->TSTituloReceber);
    Fotografa(f.get(), u"FCadApuracaoReembolsosTitulo"_s);
    Grava(*f);
    const int pk = Valor(u"select PK from APURACAOREEMBOLSOS where CODIGO = 42"_s).toInt();
    Coerente(pk, "80");
    const int titulo = PkTitulo(pk);
    EXPECT_EQ(Texto1(u"select DOCUMENTO from TITULOPAGARRECEBER where PK = %1"_s.arg(titulo)),
              u"RB.000042"_s);
    EXPECT_EQ(
        Conta(u"select count(*) from TITULOPAGARRECEBER where PK = %1 and PAGARRECEBER = 'R' and "
              "FK_ENTIDADES = 101 and DATAEMISSAO = '2026-12-01' and DATALANCAMENTO = '2026-12-01'"_s.arg(
                  titulo)),
        1);
    EXPECT_EQ(ParcelasBanco(titulo, "DOCUMENTOPARCELA"),
              (QStringList{u"RB.000042-1/2"_s, u"RB.000042-2/2"_s}));
    EXPECT_EQ(Conta(u"select count(*) from APROPRIACAOCENTROCUSTO where FK_TITULOPAGARRECEBER = %1 and "
                    "FK_CENTROCUSTO = 402 and DEBITOCREDITO = 'C' and DATA = '2026-12-01'"_s.arg(titulo)),
              1);
    EXPECT_EQ(Conta(u"select count(*) from REEMBOLSOS where FK_APURACAOREEMBOLSOS = %1"_s.arg(pk)), 3);
    EXPECT_EQ(Conta(u"select count(*) from REEMBOLSOS where PK = 904 and FK_APURACAOREEMBOLSOS is null"_s),
              1);
}

// A new calculation without a code takes the numbering's; its título and instalments get the name
// from the database.
TEST_F(CadApuracao, SemCodigoONomeVemDoBanco) {
    Numera();
    Reembolso(901, 1, 101, "100", "C");
    auto f = Abre();
    EXPECT_FALSE(f->DbENCodigo->isEnabled());
    Nova(*f, 0);
    SelecionaTodos(*f);
    Condicao(*f, 801);
    f->cdsTitulosReceber().FieldByName(u"DESCRICAOHISTORICO"_s)->SetAsString(u"REEMBOLSO"_s);
    Grava(*f);
    const int pk = Valor(u"select max(PK) from APURACAOREEMBOLSOS"_s).toInt();
    const int codigo = Valor(u"select CODIGO from APURACAOREEMBOLSOS where PK = %1"_s.arg(pk)).toInt();
    ASSERT_GT(codigo, 0);
    const QString doc = u"RB.%1"_s.arg(codigo, 6, 10, QLatin1Char('0'));
    EXPECT_EQ(Texto1(u"select DOCUMENTO from TITULOPAGARRECEBER where PK = %1"_s.arg(PkTitulo(pk))), doc);
    EXPECT_EQ(ParcelasBanco(PkTitulo(pk), "DOCUMENTOPARCELA"),
              (QStringList{doc + u"-1/2"_s, doc + u"-2/2"_s}));
    Coerente(pk, "100");
}

// The value moves: the instalments are rescaled in place (same rows); another condition makes
// them anew; an empty list takes the título away.
TEST_F(CadApuracao, ReescalaRegeneraEEsvazia) {
    Reembolso(901, 1, 101, "100", "C");
    Reembolso(902, 2, 101, "30", "C");
    Reembolso(903, 3, 101, "50", "D");
    auto f = Abre();
    Nova(*f, 42);
    SelecionaTodos(*f);
    Condicao(*f, 801);
    f->cdsTitulosReceber().FieldByName(u"DESCRICAOHISTORICO"_s)->SetAsString(u"REEMBOLSO"_s);
    Grava(*f);
    const int pk = f->cds()->PegaPk();
    const int titulo = PkTitulo(pk);
    const QStringList chaves = ParcelasBanco(titulo, "PK");

    // the debit leaves: 130,00 over the same two instalments
    f->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f->ToolBar->Estado, 2);
    ASSERT_TRUE(f->cdsReembolsos().Locate(u"PK"_s, 903));
    f->cdsReembolsos().Delete();
    f->AtualizaValor();
    EXPECT_EQ(f->cds()->FieldByName(u"VALOR"_s)->AsCurrency(), Rs("130"));
    EXPECT_EQ(Valores(f->cdsParcelas(), u"VALORPARCELA"_s), (QStringList{u"65.00"_s, u"65.00"_s}));
    Grava(*f);
    EXPECT_EQ(ParcelasBanco(titulo, "PK"), chaves);
    EXPECT_EQ(ParcelasBanco(titulo), (QStringList{u"65.00"_s, u"65.00"_s}));
    EXPECT_EQ(Conta(u"select count(*) from REEMBOLSOS where PK = 903 and FK_APURACAOREEMBOLSOS is null"_s),
              1);
    Coerente(pk, "130");

    // three instalments of another condition, made anew
    f->ToolBar->BotaoAltera->Click();
    Condicao(*f, 804);
    EXPECT_EQ(Valores(f->cdsParcelas(), u"VALORPARCELA"_s),
              (QStringList{u"43.33"_s, u"43.33"_s, u"43.34"_s}));
    Grava(*f);
    EXPECT_EQ(ParcelasBanco(titulo), (QStringList{u"43.33"_s, u"43.33"_s, u"43.34"_s}));
    Coerente(pk, "130");

    // nothing left to receive: no título
    f->ToolBar->BotaoAltera->Click();
    while (!f->cdsReembolsos().IsEmpty()) {
        f->cdsReembolsos().First();
        f->cdsReembolsos().Delete();
    }
    f->AtualizaValor();
    EXPECT_TRUE(f->cdsTitulosReceber().IsEmpty());
    Grava(*f);
    EXPECT_EQ(Conta(u"select count(*) from TITULOPAGARRECEBER where FK_APURACAOREEMBOLSOS = %1"_s.arg(pk)),
              0);
    EXPECT_EQ(Conta(u"select count(*) from REEMBOLSOS where FK_APURACAOREEMBOLSOS = %1"_s.arg(pk)), 0);
    EXPECT_EQ(Soma(u"select VALOR from APURACAOREEMBOLSOS where PK = %1"_s.arg(pk)), Currency());
}

// More debits than credits: nothing to receive, the save is refused.
TEST_F(CadApuracao, ValorNegativoRecusado) {
    Reembolso(901, 1, 101, "20", "C");
    Reembolso(902, 2, 101, "50", "D");
    auto f = Abre();
    Nova(*f, 43);
    SelecionaTodos(*f);
    EXPECT_EQ(f->cds()->FieldByName(u"VALOR"_s)->AsCurrency(), Rs("-30"));
    Textos.clear();
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(f->ToolBar->Estado, 1);
    EXPECT_TRUE(Textos.contains(u"Valor da apuração deve ser maior que zero."_s))
        << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Conta(u"select count(*) from APURACAOREEMBOLSOS"_s), 0);
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
}

// Without a customer the selection does not open.
TEST_F(CadApuracao, SelecaoPedeOCliente) {
    auto f = Abre();
    f->ToolBar->BotaoInclue->Click();
    Textos.clear();
    f->SelecionaReembolsos();
    EXPECT_EQ(Textos, QStringList{u"Cliente não informado."_s});
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
}

// Changing the customer of a calculation with reimbursements asks; Não keeps the customer and the
// list, Sim empties the list.
TEST_F(CadApuracao, TrocaDeClientePergunta) {
    Reembolso(901, 1, 101, "100", "C");
    auto f = Abre();
    Nova(*f, 44);
    SelecionaTodos(*f);
    TClientDataSet& ds = *f->cds();
    ds.FieldByName(u"FK_ENTIDADES"_s)->SetAsInteger(100);
    Respostas = {7};
    Textos.clear();
    f->SaiCliente();
    EXPECT_TRUE(Textos.contains(
        u"Ao trocar o Cliente deve-se selecionar novamente os reembolsos. Deseja continuar ?"_s));
    EXPECT_EQ(ds.FieldByName(u"FK_ENTIDADES"_s)->AsInteger(), 101);
    EXPECT_FALSE(f->cdsReembolsos().IsEmpty());
    ds.FieldByName(u"FK_ENTIDADES"_s)->SetAsInteger(100);
    Respostas = {6};
    f->SaiCliente();
    EXPECT_TRUE(f->cdsReembolsos().IsEmpty());
    EXPECT_EQ(ds.FieldByName(u"VALOR"_s)->AsCurrency(), Currency());
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
}

// Once an instalment has a settlement row (partly paid, whatever status it shows), the calculation
// can be neither changed nor deleted.
TEST_F(CadApuracao, ParcelaBaixadaTrava) {
    Reembolso(901, 1, 101, "100", "C");
    auto f = Abre();
    Nova(*f, 45);
    SelecionaTodos(*f);
    Condicao(*f, 801);
    f->cdsTitulosReceber().FieldByName(u"DESCRICAOHISTORICO"_s)->SetAsString(u"REEMBOLSO"_s);
    Grava(*f);
    const int pk = f->cds()->PegaPk();
    const int parcela = ParcelasBanco(PkTitulo(pk), "PK").first().toInt();
    Dados().Baixa(950, 1, "R", QDate(2026, 12, 20));
    Dados().Paga(951, 950, parcela, u"50"_s, u"10"_s, false, 101);
    f->ToolBar->RecarregaRegistroAtual();
    Textos.clear();
    f->ToolBar->BotaoAltera->Click();
    EXPECT_EQ(f->ToolBar->Estado, 0);
    EXPECT_EQ(Textos,
              QStringList{u"Apuração não pode ser Alterado, pois já existem percelas que não se encontram "
                          "em aberto."_s});
    Textos.clear();
    f->ToolBar->BotaoExclue->Click();
    EXPECT_TRUE(
        Textos.contains(u"Apuração não pode ser Excluído, pois já existem percelas que não se encontram "
                        "em aberto."_s))
        << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Conta(u"select count(*) from APURACAOREEMBOLSOS where PK = %1"_s.arg(pk)), 1);
    Coerente(pk, "100");
}

// The focus passing through the título's page without a condition or a count typed (the título
// made on entering the condition) leaves nothing to receive it by: the calculation is saved without
// a título, and gets one when a condition is chosen later.
TEST_F(CadApuracao, FocoQuePassaPeloTituloNaoImpedeAGravacao) {
    Reembolso(901, 1, 101, "100", "C");
    auto f = Abre();
    Nova(*f, 47);
    SelecionaTodos(*f);
    f->PCApuracao->setCurrentWidget(f->TSTituloReceber);
    f->DbLCBCondicaoPagamento->JanelaTabStop()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(f->DbLCBCondicaoPagamento->JanelaTabStop()->hasFocus());
    EXPECT_FALSE(PercursoTab(f->TSTitulos).isEmpty());
    // nothing to type a history text into: the título has no condition and no count
    EXPECT_TRUE(f->DbECHistorico->SomenteLeitura());
    Grava(*f);
    const int pk = f->cds()->PegaPk();
    EXPECT_EQ(Soma(u"select VALOR from APURACAOREEMBOLSOS where PK = %1"_s.arg(pk)), Rs("100"));
    EXPECT_EQ(Conta(u"select count(*) from TITULOPAGARRECEBER where FK_APURACAOREEMBOLSOS = %1"_s.arg(pk)),
              0);
    f->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f->ToolBar->Estado, 2);
    Condicao(*f, 801);
    f->cdsTitulosReceber().FieldByName(u"DESCRICAOHISTORICO"_s)->SetAsString(u"REEMBOLSO"_s);
    Grava(*f);
    Coerente(pk, "100");
}

// Deleting a calculation releases its reimbursements and takes its título along.
TEST_F(CadApuracao, ExclusaoLiberaOsReembolsos) {
    Reembolso(901, 1, 101, "100", "C");
    Reembolso(902, 2, 101, "40", "D");
    auto f = Abre();
    Nova(*f, 46);
    SelecionaTodos(*f);
    Condicao(*f, 801);
    f->cdsTitulosReceber().FieldByName(u"DESCRICAOHISTORICO"_s)->SetAsString(u"REEMBOLSO"_s);
    Grava(*f);
    const int pk = f->cds()->PegaPk();
    Respostas = {6};
    Textos.clear();
    f->ToolBar->BotaoExclue->Click();
    EXPECT_EQ(Conta(u"select count(*) from APURACAOREEMBOLSOS where PK = %1"_s.arg(pk)), 0)
        << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Conta(u"select count(*) from TITULOPAGARRECEBER where FK_APURACAOREEMBOLSOS is not null"_s), 0);
    EXPECT_EQ(Conta(u"select count(*) from REEMBOLSOS where FK_APURACAOREEMBOLSOS is null"_s), 2);
}

} // namespace
