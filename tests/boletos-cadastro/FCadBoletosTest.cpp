// The boleto register offscreen through the server: a new boleto's first history row, its number
// drawn on save (kept, redrawn on another wallet, given back when the save fails), the duplicate
// number, the instalments and the value, the statuses that freeze a boleto, the manual history and
// the field checks.
#include "banking/FCadBoletos.h"
#include "FixtureBoletos.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditDate.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibToolBar.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/CLibClientDataSet.h"
#include "platform/dataset/Field.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace apoioboletos;

namespace {

class CadBoletos : public BoletosTeste {
protected:
    void SetUp() override {
        BoletosTeste::SetUp();
        // the Itaú bar code carries the branch's four digits and the account's check digit: an
        // account without them is refused
        Executa(u"update AGENCIAS set CODIGOAGENCIA = '0057' where PK = 10"_s);
        Executa(u"update CONTACORRENTE set DIGITOVERIFICADOR = '9' where PK = 21"_s);
        Executa(u"update CONTACORRENTE set DIGITOVERIFICADOR = '7' where PK = 22"_s);
    }
    std::unique_ptr<TCadBoletos> Abre(int pk) {
        auto f = std::make_unique<TCadBoletos>(nullptr);
        f->ToolBar->InclusaoEmLote = false;
        EXPECT_TRUE(f->Inicializa(pk));
        f->show();
        return f;
    }
    // A new boleto on the wallet with one instalment, not yet saved.
    void NovoBoleto(TCadBoletos& f, int conta, int carteira, int parcela) {
        f.ToolBar->BotaoInclue->Click();
        ASSERT_EQ(f.ToolBar->Estado, 1);
        // the data below is set under the document field, not under a lookup that holds its text;
        // the account is left before the wallet is chosen, as in the form's order
        f.DbECNumeroDocumento->setFocus();
        TClientDataSet& ds = *f.cds();
        ds.FieldByName(u"FK_CONTACORRENTE"_s)->SetAsInteger(conta);
        EXPECT_TRUE(Sai(f.DbLCBContaCorrente));
        ds.FieldByName(u"FK_CARTEIRASCONTACORRENTE"_s)->SetAsInteger(carteira);
        ds.FieldByName(u"NUMERODOCUMENTO"_s)->SetAsString(u"D%1"_s.arg(parcela));
        AdicionaParcela(f, parcela);
    }
    // The row takes the título's document type (1) and the instalment, set under the row's
    // "Grava" button: the focus leaves the instalment lookup, which would hold its typed text.
    void AdicionaParcela(TCadBoletos& f, int parcela) {
        f.TBarParcelas->BotaoInclue->Click();
        f.TBarParcelas->BotaoGrava->setFocus();
        f.cdsParcelas()->FieldByName(u"FK_TIPODOCUMENTO"_s)->SetAsInteger(1);
        f.cdsParcelas()->FieldByName(u"FK_PARCPAGARRECEBER"_s)->SetAsInteger(parcela);
        f.TBarParcelas->BotaoGrava->Click();
        // the empty row the save opens next is given up, as when the clerk moves on to the boleto
        if (f.TBarParcelas->Estado == 1) f.TBarParcelas->BotaoCancela->Click();
    }
    QString Numero(int pk) {
        return Valor(u"select trim(NOSSONUMERO) from BOLETOS where PK = %1"_s.arg(pk)).toString();
    }
    // A boleto of wallet 31 written straight into the database with its instalment and history.
    void BoletoGravado(int pk, int parcela, const QString& numero,
                       std::initializer_list<std::pair<int, int>> status) {
        Parcela(pk, parcela, u"P%1"_s.arg(parcela), QDate(2026, 4, 10));
        Boleto(*cenario_, pk, kCarteira31, numero, parcela);
        int h = pk * 10;
        for (const auto& [s, dia] : status)
            Status(*cenario_, ++h, pk, s, dia);
    }
};

TEST_F(CadBoletos, NumeroSorteadoNaGravacaoMantidoERefeitoEmOutraCarteira) {
    Numera(kCarteira31);
    Numera(kCarteira32, u"500"_s);
    Parcela(1000, 1001, u"001"_s, QDate(2026, 4, 10), u"250.50"_s);
    auto f = Abre(0);
    NovoBoleto(*f, kConta21, kCarteira31, 1001);
    // a new boleto is born with its "Boleto Gerado" row
    ASSERT_EQ(f->cdsHistorico()->RecordCount(), 1);
    EXPECT_EQ(f->cdsHistorico()->FieldByName(u"FK_STATUSBOLETO"_s)->AsInteger(), 1);
    EXPECT_EQ(ToQDate(f->cdsHistorico()->FieldByName(u"DATA"_s)->AsDateTime()), QDate::currentDate());
    EXPECT_EQ(f->cds()->FieldByName(u"VALOR"_s)->AsCurrency(), Currency::FromString(u"250.50").value());
    EXPECT_EQ(f->cds()->FieldByName(u"FK_ENTIDADES"_s)->AsInteger(), 100);
    Fotografa(f.get(), u"FCadBoletos"_s);
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    const int pk = f->cds()->PegaPk();
    EXPECT_EQ(Numero(pk), u"1"_s);
    EXPECT_FALSE(
        Valor(u"select DIGITOVERIFICADOR from BOLETOS where PK = %1"_s.arg(pk)).toString().isEmpty());
    EXPECT_EQ(
        Conta(
            u"select count(*) from HISTORICOBOLETO where FK_BOLETOS = %1 and FK_STATUSBOLETO = 1"_s.arg(pk)),
        1);
    EXPECT_EQ(Conta(u"select count(*) from BOLETOPARCPAGARRECEBER where FK_BOLETOS = %1"_s.arg(pk)), 1);

    // saved again unchanged: the number stays and the wallet's sequence is not touched
    f->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f->ToolBar->Estado, 2);
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Numero(pk), u"1"_s);
    // moved to the other wallet: a number of that wallet
    f->ToolBar->BotaoAltera->Click();
    f->cds()->FieldByName(u"FK_CONTACORRENTE"_s)->SetAsInteger(kConta22);
    f->cds()->FieldByName(u"FK_CARTEIRASCONTACORRENTE"_s)->SetAsInteger(kCarteira32);
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Numero(pk), u"501"_s);
}

// Sicredi's digit covers the year of issue: the digit stored on the save is the one the boleto
// prints (cooperative 0165, post 02, beneficiary 00623, number 1: 6 for 2026, 3 for 2025, by
// hand), and a boleto whose issue date moves to another year gets its digit again.
TEST_F(CadBoletos, DigitoDoSicrediSegueOAnoDeEmissao) {
    ContaBanco(95, 748, u"0165"_s, u"623"_s, u"8"_s, 1, u"00623"_s);
    Executa(u"update AGENCIAS set DIGITOVERIFICADOR = '02' where PK = 95"_s);
    Numera(95);
    Parcela(1000, 1001, u"001"_s, QDate(2026, 4, 10), u"250.50"_s);
    auto f = Abre(0);
    NovoBoleto(*f, 95, 95, 1001);
    f->cds()->FieldByName(u"EMISSAO"_s)->SetAsDateTime(EncodeDate(2026, 3, 2));
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    const int pk = f->cds()->PegaPk();
    const auto digito = [&] {
        return Valor(u"select DIGITOVERIFICADOR from BOLETOS where PK = %1"_s.arg(pk)).toString();
    };
    EXPECT_EQ(Numero(pk), u"1"_s);
    EXPECT_EQ(digito(), u"6"_s);
    f->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f->ToolBar->Estado, 2);
    f->cds()->FieldByName(u"EMISSAO"_s)->SetAsDateTime(EncodeDate(2025, 12, 30));
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Numero(pk), u"1"_s);
    EXPECT_EQ(digito(), u"3"_s);
}

// A save the database refuses rolls the drawn number back with it, and the record keeps the
// number it had: the next save draws the same number.
TEST_F(CadBoletos, GravacaoRecusadaDevolveONumero) {
    Numera(kCarteira31);
    Parcela(1000, 1001, u"001"_s, QDate(2026, 4, 10));
    Parcela(1010, 1011, u"002"_s, QDate(2026, 4, 10));
    auto f = Abre(0);
    NovoBoleto(*f, kConta21, kCarteira31, 1011);
    // meanwhile another station's boleto takes instalment 1011
    Boleto(*cenario_, 900, kCarteira32, u"77"_s, 1011);
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(f->ToolBar->Estado, 1);
    EXPECT_TRUE(Textos.join(u"|"_s).contains(u"já possui boleto."_s)) << Textos.join(u" | "_s).toStdString();
    EXPECT_TRUE(f->cds()->FieldByName(u"NOSSONUMERO"_s)->AsString().trimmed().isEmpty());
    // the user puts the right instalment and saves: the number given back is drawn again
    f->TBarParcelas->BotaoExclue->Click();
    AdicionaParcela(*f, 1001);
    Textos.clear();
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Numero(f->cds()->PegaPk()), u"1"_s);
}

// The instalments the register offers: open, with no boleto or a rejected or cancelled one, or
// already this boleto's; not one whose boleto is still at the bank.
TEST_F(CadBoletos, ParcelasOferecidas) {
    BoletoGravado(2001, 2001, u"7"_s, {{1, 2}});
    Parcela(3000, 3001, u"L1"_s, QDate(2026, 4, 10));
    BoletoGravado(3010, 3011, u"8"_s, {{4, 3}});
    BoletoGravado(3020, 3021, u"9"_s, {{5, 3}});
    BoletoGravado(3030, 3031, u"10"_s, {{2, 3}});
    Parcela(3040, 3041, u"L5"_s, QDate(2026, 4, 10), u"100"_s);
    Executa(u"update PARCPAGARRECEBER set VALOREMABERTOPARCELA = 0 where PK = 3041"_s);
    auto f = Abre(2001);
    f->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f->ToolBar->Estado, 2);
    struct Caso {
        const char16_t* documento;
        bool oferecida;
    };
    const Caso casos[] = {{u"L1", true},     {u"P3011", true}, {u"P3021", true},
                          {u"P3031", false}, {u"L5", false},   {u"P2001", true}};
    for (const Caso& c : casos) {
        f->TBarParcelas->BotaoInclue->Click();
        ASSERT_EQ(f->cdsParcelas()->State(), dsInsert);
        f->cdsParcelas()->FieldByName(u"FK_TIPODOCUMENTO"_s)->SetAsInteger(1);
        f->DbLCBParcela->AtribuiTexto(QString::fromUtf16(c.documento));
        TClientDataSet* achadas = f->DbLCBParcela->DataSetLookup();
        EXPECT_EQ(achadas && achadas->Active() && !achadas->IsEmpty(), c.oferecida)
            << QString::fromUtf16(c.documento).toStdString();
        f->TBarParcelas->BotaoCancela->Click();
    }
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
}

TEST_F(CadBoletos, NumeroRepetidoNaCarteiraRecusado) {
    BoletoGravado(2001, 2001, u"7"_s, {});
    Parcela(2002, 2002, u"P2002"_s, QDate(2026, 4, 10));
    Boleto(*cenario_, 2002, kCarteira32, u"7"_s, 2002);
    auto f = Abre(2002);
    f->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f->ToolBar->Estado, 2);
    EXPECT_TRUE(f->CarteiraValida());
    f->cds()->FieldByName(u"FK_CARTEIRASCONTACORRENTE"_s)->SetAsInteger(kCarteira31);
    EXPECT_FALSE(f->CarteiraValida());
    EXPECT_TRUE(Textos.contains(u"Boleto já cadastrado."_s));
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
}

TEST_F(CadBoletos, SemParcelasValorZeroEGravacaoRecusada) {
    BoletoGravado(2001, 2001, u"7"_s, {{1, 2}});
    auto f = Abre(2001);
    f->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f->ToolBar->Estado, 2);
    ASSERT_EQ(f->cdsParcelas()->RecordCount(), 1);
    f->TBarParcelas->BotaoExclue->Click();
    EXPECT_EQ(f->cdsParcelas()->RecordCount(), 0);
    EXPECT_EQ(f->cds()->FieldByName(u"VALOR"_s)->AsCurrency(), Currency());
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(f->ToolBar->Estado, 2);
    EXPECT_TRUE(Textos.contains(u"Não existem parcelas informadas"_s));
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
    EXPECT_EQ(Conta(u"select count(*) from BOLETOPARCPAGARRECEBER where FK_BOLETOS = 2001"_s), 1);
}

// Settled: browsed only. Cancelled: changed, not printed, no line to copy.
TEST_F(CadBoletos, StatusLiquidadoECancelado) {
    BoletoGravado(2001, 2001, u"7"_s, {{1, 2}, {7, 5}});
    BoletoGravado(2002, 2002, u"8"_s, {{1, 2}, {5, 5}});
    RegistraAbertura(u"AbreSelEmissaoBoletos"_s, [](QWidget*, const QVariantList&) { return QVariant(); });
    auto f = Abre(2001);
    f->ToolBar->BotaoAltera->Click();
    EXPECT_EQ(f->ToolBar->Estado, 0);
    EXPECT_TRUE(Textos.contains(u"Boleto não pode ser alterado pois seu Status é Liquidado"_s));
    Respostas = {6};
    f->ToolBar->BotaoExclue->Click();
    EXPECT_TRUE(Textos.contains(u"Boleto não pode ser excluido pois seu Status é Liquidado"_s));
    EXPECT_EQ(Conta(u"select count(*) from BOLETOS where PK = 2001"_s), 1);
    f->ToolBar->BotaoImprime->Click();
    EXPECT_TRUE(Textos.contains(u"Boleto Liquidado"_s));

    auto g = Abre(2002);
    Textos.clear();
    g->ToolBar->BotaoImprime->Click();
    EXPECT_TRUE(Textos.contains(u"Boleto Cancelado"_s));
    Textos.clear();
    QApplication::clipboard()->setText(u"antes"_s);
    g->CopiaLinhaDigitavel();
    EXPECT_TRUE(Textos.contains(u"Boleto Cancelado"_s));
    EXPECT_EQ(QApplication::clipboard()->text(), u"antes"_s);
    g->ToolBar->BotaoAltera->Click();
    EXPECT_EQ(g->ToolBar->Estado, 2);
    Respostas = {6};
    g->ToolBar->BotaoCancela->Click();
    RemoveAbertura(u"AbreSelEmissaoBoletos"_s);
}

// The manual history through the form: the rows kept by the bank cannot be touched; a new row
// is checked against those already there.
TEST_F(CadBoletos, HistoricoManual) {
    BoletoGravado(2001, 2001, u"7"_s, {{1, 2}, {2, 4}, {5, 6}});
    auto f = Abre(2001);
    f->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f->ToolBar->Estado, 2);
    TCvClientDataSet& h = *f->cdsHistorico();
    ASSERT_EQ(h.RecordCount(), 3);
    h.First();
    f->TBarHistorico->BotaoAltera->Click();
    EXPECT_TRUE(Textos.contains(u"Histórico não pode ser alterado."_s));
    EXPECT_NE(h.State(), dsEdit);
    f->TBarHistorico->BotaoExclue->Click();
    EXPECT_TRUE(Textos.contains(u"Histórico não pode ser excluido."_s));
    EXPECT_EQ(h.RecordCount(), 3);
    struct Caso {
        int status;
        int dia;
        const char16_t* mensagem;
    };
    const Caso casos[] = {
        {5, 10, u"Histórico: [5]-Cancelado já cadastrado."},
        {6, 10, u"Histórico: [5]-Cancelado cadastrado em data anterior."},
        {6, 1, u"Histórico: [1]-Boleto Gerado cadastrado em data posterior."},
        {3, 10,
         u"Manutenção manual do Histórico do Boleto aceita apenas Status [5]-Cancelado ou [6]-Alterado"},
    };
    for (const Caso& c : casos) {
        Textos.clear();
        f->TBarHistorico->BotaoInclue->Click();
        ASSERT_EQ(h.State(), dsInsert);
        EXPECT_EQ(ToQDate(h.FieldByName(u"DATA"_s)->AsDateTime()), QDate::currentDate());
        h.FieldByName(u"FK_STATUSBOLETO"_s)->SetAsInteger(c.status);
        h.FieldByName(u"DATA"_s)->SetAsDateTime(FromQDate(QDate(2026, 3, c.dia)));
        EXPECT_FALSE(f->ValidaHistorico());
        EXPECT_TRUE(Textos.contains(QString::fromUtf16(c.mensagem))) << Textos.join(u" | "_s).toStdString();
        h.Cancel();
        f->TBarHistorico->ModoConsulta(false);
    }
    // an "Alterado" on the day of the cancellation is accepted and saved with the boleto
    f->TBarHistorico->BotaoInclue->Click();
    h.FieldByName(u"FK_STATUSBOLETO"_s)->SetAsInteger(6);
    h.FieldByName(u"DATA"_s)->SetAsDateTime(FromQDate(QDate(2026, 3, 6)));
    EXPECT_TRUE(f->ValidaHistorico());
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
}

// The days of the fine and interest changed by another station after this one read the financial
// configuration: a new due date takes them as they stand.
TEST_F(CadBoletos, DiasMudadosPorOutraEstacao) {
    Configura(u"DIASLIMITEDESCONTOBOLETOS = 0, DIASMULTABOLETOS = 2, DIASMORABOLETOS = 3"_s);
    BoletoGravado(2001, 2001, u"7"_s, {{1, 2}});
    Executa(u"update BOLETOS set EMISSAO = '2026-03-01', VENCIMENTO = '2026-04-10' where PK = 2001"_s);
    auto f = Abre(2001);
    Executa(u"update CONFIGURACAOFINANCEIRO set DIASMULTABOLETOS = 5, DIASMORABOLETOS = 7 where FK_EMPRESA = 1"_s);
    f->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f->ToolBar->Estado, 2);
    TClientDataSet& ds = *f->cds();
    ds.FieldByName(u"VENCIMENTO"_s)->SetAsDateTime(FromQDate(QDate(2026, 4, 20)));
    EXPECT_TRUE(Sai(f->DbEDVencimento));
    EXPECT_EQ(ToQDate(ds.FieldByName(u"DATAMULTA"_s)->AsDateTime()), QDate(2026, 4, 25));
    EXPECT_EQ(ToQDate(ds.FieldByName(u"DATAMORA"_s)->AsDateTime()), QDate(2026, 4, 27));
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
}

TEST_F(CadBoletos, DescontoEValidacoesDeCampo) {
    Configura(u"DIASLIMITEDESCONTOBOLETOS = 0, DIASMULTABOLETOS = 2, DIASMORABOLETOS = 3"_s);
    BoletoGravado(2001, 2001, u"7"_s, {{1, 2}});
    Executa(u"update BOLETOS set EMISSAO = '2026-03-01', VENCIMENTO = '2026-04-10' where PK = 2001"_s);
    auto f = Abre(2001);
    f->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f->ToolBar->Estado, 2);
    TClientDataSet& ds = *f->cds();
    // 100,00 less 10,00 at 10 %
    ds.FieldByName(u"VALORABATIMENTO"_s)->SetAsCurrency(Currency(10));
    ds.FieldByName(u"PERCDESCONTO"_s)->SetAsCurrency(Currency(10));
    f->RecalculaDesconto();
    EXPECT_EQ(ds.FieldByName(u"VALORDESCONTO"_s)->AsCurrency(), Currency(9));
    // the due date moves the fine and interest dates; a 0 offset leaves the discount limit alone
    ds.FieldByName(u"VENCIMENTO"_s)->SetAsDateTime(FromQDate(QDate(2026, 4, 20)));
    EXPECT_TRUE(Sai(f->DbEDVencimento));
    EXPECT_EQ(ToQDate(ds.FieldByName(u"DATAMULTA"_s)->AsDateTime()), QDate(2026, 4, 22));
    EXPECT_EQ(ToQDate(ds.FieldByName(u"DATAMORA"_s)->AsDateTime()), QDate(2026, 4, 23));
    EXPECT_TRUE(ds.FieldByName(u"LIMITEDESCONTO"_s)->IsNull());

    struct Caso {
        const char* campo;
        const char16_t* valor; // a date as yyyy-MM-dd, else an amount
        QWidget* editor;
        const char16_t* mensagem;
    };
    const Caso casos[] = {
        {"VENCIMENTO", u"2026-02-28", f->DbEDVencimento,
         u"Data de Vencimento não pode ser menor que a data de emissão."},
        {"PERCDESCONTO", u"100.01", f->DbENPercDesconto, u"Desconto não pode ser maior que 100%"},
        {"PERCMULTA", u"101", f->DbENPercMulta, u"Multa não pode ser maior que 100%"},
        {"PERCMORA", u"150", f->DbENPercMora, u"Mora não pode ser maior que 100%"},
        {"VALORABATIMENTO", u"100.01", f->DbENValorAbatimento,
         u"O Valor do Abatimento deve ser menor que o Valor do Boleto."},
        {"VALORDESCONTO", u"90.01", f->DbENValorDesconto,
         u"O Valor do Desconto deve ser menor que o Valor Líquido do Boleto."},
        {"LIMITEDESCONTO", u"2026-02-27", f->DbEDLimiteDesconto,
         u"Data de limite de desconto não pode ser menor que a data de emissão."},
        {"LIMITEDESCONTO", u"2026-04-19", f->DbEDLimiteDesconto,
         u"Data de limite de desconto não pode ser menor que a data de vencimento."},
        {"DATAMULTA", u"2026-04-19", f->DbEDDataMulta,
         u"Data de multa não pode ser menor que a data de vencimento."},
        {"DATAMORA", u"2026-04-19", f->DbEDDataMora,
         u"Data de mora não pode ser menor que a data de vencimento."},
    };
    for (const Caso& c : casos) {
        Textos.clear();
        TField* campo = ds.FieldByName(QString::fromLatin1(c.campo));
        const QVariant antes = campo->Value();
        const QString v = QString::fromUtf16(c.valor);
        if (v.contains(u'-'))
            campo->SetAsDateTime(FromQDate(QDate::fromString(v, u"yyyy-MM-dd"_s)));
        else
            campo->SetAsCurrency(Currency::FromString(v).value());
        bool valido = true;
        auto* controle = dynamic_cast<ICvControleCorvane*>(c.editor);
        ASSERT_TRUE(controle);
        controle->Corvane()->OnValida(c.editor, valido);
        EXPECT_FALSE(valido) << c.campo;
        EXPECT_TRUE(Textos.contains(QString::fromUtf16(c.mensagem)))
            << c.campo << " " << Textos.join(u" | "_s).toStdString();
        campo->SetValue(antes);
    }
    // a changed issue date moves the lone history row
    ds.FieldByName(u"EMISSAO"_s)->SetAsDateTime(FromQDate(QDate(2026, 3, 3)));
    EXPECT_TRUE(Sai(f->DbEDEmissao));
    EXPECT_EQ(ToQDate(f->cdsHistorico()->FieldByName(u"DATA"_s)->AsDateTime()), QDate(2026, 3, 3));
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
}

TEST_F(CadBoletos, ContaTrocadaPedeACarteiraDeNovoESaidaDaCarteiraCopiaInstrucoes) {
    Executa(
        u"insert into INSTRUCOESCNAB (PK, CODIGO, DESCRICAO, CODIGOBANCO) values (1, '06', 'PROTESTAR', 341)"_s);
    Executa(u"update CARTEIRASCONTACORRENTE set FK_INSTRUCOESCNAB1 = 1 where PK = 32"_s);
    BoletoGravado(2001, 2001, u"7"_s, {{1, 2}});
    auto f = Abre(2001);
    f->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f->ToolBar->Estado, 2);
    f->cds()->FieldByName(u"FK_CONTACORRENTE"_s)->SetAsInteger(kConta22);
    EXPECT_TRUE(Sai(f->DbLCBContaCorrente));
    EXPECT_TRUE(Textos.contains(u"Informe o Código da Carteira novamente."_s));
    f->cds()->FieldByName(u"FK_CARTEIRASCONTACORRENTE"_s)->SetAsInteger(kCarteira32);
    EXPECT_TRUE(Sai(f->DbLCBCarteira));
    EXPECT_EQ(f->cds()->FieldByName(u"FK_INSTRUCOESCNAB1"_s)->AsInteger(), 1);
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
}

// An Itaú carteira whose free field needs data a boleto here does not hold (198) is refused when it
// is chosen and when a new boleto is saved in it; a boleto already kept in it may still be saved.
TEST_F(CadBoletos, CarteiraDoItauNaoSuportadaRecusada) {
    const QString mensagem =
        u"Carteira 198 não suportada para o Itaú: o código de barras desta carteira leva o seu número e o "
        "código do cliente, que o boleto não tem."_s;
    Executa(
        u"insert into CARTEIRASCONTACORRENTE (PK, FK_CONTACORRENTE, CODIGO, ATIVO) values (34, 21, 198, 'S')"_s);
    Parcela(1000, 1001, u"001"_s, QDate(2026, 4, 10));
    auto f = Abre(0);
    NovoBoleto(*f, kConta21, 34, 1001);
    Textos.clear();
    EXPECT_FALSE(Sai(f->DbLCBCarteira));
    EXPECT_EQ(Textos, QStringList{mensagem});
    Textos.clear();
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(f->ToolBar->Estado, 1);
    EXPECT_EQ(Textos, QStringList{mensagem});
    EXPECT_EQ(Conta(u"select count(*) from BOLETOS where FK_CARTEIRASCONTACORRENTE = 34"_s), 0);
    // the account's other carteira is taken
    f->cds()->FieldByName(u"FK_CARTEIRASCONTACORRENTE"_s)->SetAsInteger(kCarteira31);
    EXPECT_TRUE(Sai(f->DbLCBCarteira));
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Conta(u"select count(*) from BOLETOS where FK_CARTEIRASCONTACORRENTE = 31"_s), 1);

    // a boleto kept in that carteira before: its other data may still be saved
    Parcela(2000, 2001, u"P2001"_s, QDate(2026, 4, 10));
    Boleto(*cenario_, 2001, 34, u"7"_s, 2001);
    Status(*cenario_, 20011, 2001, 1, 2);
    auto g = Abre(2001);
    g->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(g->ToolBar->Estado, 2);
    g->cds()->FieldByName(u"NUMERODOCUMENTO"_s)->SetAsString(u"NOVO"_s);
    g->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(g->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Valor(u"select trim(NUMERODOCUMENTO) from BOLETOS where PK = 2001"_s).toString(), u"NOVO"_s);
}

// The instalments' "Inclue" clicked with the mouse, as a clerk does after typing the account and
// the wallet: the new row stays open (the company keeps no document types, so that lookup is
// read-only and its títulos have none), takes the typed instalment and is saved with the boleto.
TEST_F(CadBoletos, InclusaoDeParcelaPeloMouse) {
    Parcela(1000, 1001, u"001"_s, QDate(2026, 4, 10), u"80"_s);
    Executa(u"update TITULOPAGARRECEBER set FK_TIPODOCUMENTO = null where PK = 1000"_s);
    auto f = Abre(0);
    f->activateWindow();
    (void)QTest::qWaitForWindowActive(f.get(), 2000);
    QTest::mouseClick(f->ToolBar->BotaoInclue, Qt::LeftButton);
    ASSERT_EQ(f->ToolBar->Estado, 1);
    const auto digita = [](QWidget* campo, const QString& texto) {
        QTest::mouseClick(campo, Qt::LeftButton, {}, QPoint(8, campo->height() / 2));
        QWidget* alvo = QApplication::focusWidget() ? QApplication::focusWidget() : campo;
        QTest::keyClick(alvo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(alvo, texto);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : alvo, Qt::Key_Tab);
    };
    digita(f->DbLCBContaCorrente, u"1001"_s);
    digita(f->DbLCBCarteira, u"109"_s);
    QTest::mouseClick(f->TBarParcelas->BotaoInclue, Qt::LeftButton);
    ASSERT_EQ(f->cdsParcelas()->State(), dsInsert) << Textos.join(u" | "_s).toStdString();
    EXPECT_TRUE(f->DbLCBParcela->isEnabled());
    digita(f->DbLCBParcela, u"001"_s);
    QTest::mouseClick(f->TBarParcelas->BotaoGrava, Qt::LeftButton);
    EXPECT_EQ(f->cdsParcelas()->RecordCount(), 1) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(f->cds()->FieldByName(u"VALOR"_s)->AsCurrency(), Currency::FromString(u"80").value());
}

} // namespace
