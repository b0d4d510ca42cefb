// The rules of bank movements without a window: the origin of a movement by its keys, where "Ir"
// leads, the balance adjustment and the statement report's lines.
#include "banking/LibChequesEmitidos.h"
#include "banking/LibMovimentosBancarios.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Pins which key wins when a movement carries several. Single keys give each origin its name, and
// the pairs show the precedence: cheque 5 with settlement 7 reads "Controle de Cheques", card 2
// with credit 4 reads "Controle de Cartão".
TEST(LibMovimentosBancarios, TextoOrigemPelaOrdemDasChaves) {
    struct Caso {
        TChavesOrigem chaves;
        const char16_t* origem;
    };
    // Builds a set of keys with just one filled, chosen by pointer to member; the others keep
    // their defaults, which the first case shows to mean no origin.
    const auto k = [](auto campo, int valor) {
        TChavesOrigem c;
        c.*campo = valor;
        return c;
    };
    TChavesOrigem chequeEBaixa;
    chequeEBaixa.ControleCheque = 5;
    chequeEBaixa.BaixaPagarReceber = 7;
    // This pair has a name of its own, "Emissão de Cheque": the copy alone gives "Cheque Avulso"
    // and its settlement alone gives "Avulso".
    TChavesOrigem copiaDeBaixa;
    copiaDeBaixa.CopiaCheque = 3;
    copiaDeBaixa.BaixaPagRecCopiaCheque = 9;
    TChavesOrigem cartaoECredito;
    cartaoECredito.ControleCartao = 2;
    cartaoECredito.CreditosEntidades = 4;
    // With both transfer keys filled, MovtoContaCorrente wins and the movement reads as the
    // destination.
    TChavesOrigem duasMetades;
    duasMetades.MovtoContaCorrente = 8;
    duasMetades.MovOrigem = 6;
    const Caso casos[] = {
        {{}, u"Avulso"},
        {k(&TChavesOrigem::ControleCheque, 1), u"Controle de Cheques"},
        {chequeEBaixa, u"Controle de Cheques"},
        {k(&TChavesOrigem::BaixaPagarReceber, 1), u"Baixa de Título"},
        {k(&TChavesOrigem::DescontoDuplicatas, 1), u"Desc. Duplicata"},
        {copiaDeBaixa, u"Emissão de Cheque"},
        {k(&TChavesOrigem::CopiaCheque, 1), u"Cheque Avulso"},
        // the settlement of a cheque copy alone says nothing
        {k(&TChavesOrigem::BaixaPagRecCopiaCheque, 1), u"Avulso"},
        {k(&TChavesOrigem::ControleCartao, 1), u"Controle de Cartão"},
        {cartaoECredito, u"Controle de Cartão"},
        {k(&TChavesOrigem::CreditosEntidades, 1), u"Créditos Entidades"},
        {k(&TChavesOrigem::MovtoContaCorrente, 1), u"Destino Transfer."},
        {duasMetades, u"Destino Transfer."},
        {k(&TChavesOrigem::MovOrigem, 1), u"Origem Transfer."},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TextoOrigem(c.chaves), QString::fromUtf16(c.origem));
}

// OrigemLancamento returns whether the movement has an origin other than "Avulso" and writes the
// name to its second argument. A closed dataset also returns true, so a caller that blocks changes
// on true blocks them there as well.
TEST(LibMovimentosBancarios, OrigemDoDataSet) {
    TClientDataSet ds(u"cdsMovimento"_s);
    // Only three of the origin keys exist as fields here, so the function has to cope with a
    // dataset that lacks the others.
    ds.FieldDefs() = {DefCampo(u"PK", ftInteger), DefCampo(u"FK_BAIXAPAGARRECEBER", ftInteger),
                      DefCampo(u"FK_CONTROLECHEQUE", ftInteger), DefCampo(u"PK_MOVORIGEM", ftInteger)};
    // Starts with a value that is no origin, so the later "Avulso" can only come from the call.
    QString origem = u"x"_s;
    // nothing may be done to a movement not read
    EXPECT_TRUE(OrigemLancamento(ds, origem));
    ds.CreateDataSet();
    ds.Append();
    ds.FieldByName(u"PK")->SetAsInteger(1);
    ds.Post();
    EXPECT_FALSE(OrigemLancamento(ds, origem));
    EXPECT_EQ(origem, u"Avulso"_s);
    ds.Edit();
    ds.FieldByName(u"FK_BAIXAPAGARRECEBER")->SetAsInteger(4);
    ds.FieldByName(u"FK_CONTROLECHEQUE")->SetAsInteger(2);
    ds.Post();
    // Settlement 4 and cheque 2 are both filled; the cheque wins, the same precedence as in
    // TextoOrigem.
    EXPECT_TRUE(OrigemLancamento(ds, origem));
    EXPECT_EQ(origem, u"Controle de Cheques"_s);
    ds.Edit();
    // Both earlier keys have to be cleared, otherwise they would win over PK_MOVORIGEM.
    ds.FieldByName(u"FK_BAIXAPAGARRECEBER")->Clear();
    ds.FieldByName(u"FK_CONTROLECHEQUE")->Clear();
    ds.FieldByName(u"PK_MOVORIGEM")->SetAsInteger(2);
    ds.Post();
    EXPECT_TRUE(OrigemLancamento(ds, origem));
    EXPECT_EQ(origem, u"Origem Transfer."_s);
}

// The two lists together cover the ten names TextoOrigem gives in the first test. The rule works
// on the text itself, so a change of spelling there must be made here and in the rule alike.
TEST(LibMovimentosBancarios, ApropriacaoEditavelSoNasOrigensDoLancamento) {
    for (const char16_t* o :
         {u"Avulso", u"Destino Transfer.", u"Origem Transfer.", u"Cheque Avulso", u"Desc. Duplicata"})
        EXPECT_TRUE(ApropriacaoEditavelPorOrigem(QString::fromUtf16(o)));
    for (const char16_t* o : {u"Controle de Cheques", u"Baixa de Título", u"Emissão de Cheque",
                              u"Controle de Cartão", u"Créditos Entidades"})
        EXPECT_FALSE(ApropriacaoEditavelPorOrigem(QString::fromUtf16(o)));
}

// DestinoOrigem turns an origin name and the movement's keys into an opener, its arguments, a
// reload flag and a message. An empty opener means there is nothing to open, with a message for
// "Avulso" and none for "Emissão de Cheque".
TEST(LibMovimentosBancarios, DestinoDeCadaOrigem) {
    TDadosOrigem d;
    d.Pk = 70;
    d.PkLctoSimplificado = 0;
    d.CreditosCliFor = u"C"_s;
    // Each key gets a different number, so an argument in the table shows which key it was taken
    // from; 70 is the movement's own.
    d.Chaves.ControleCheque = 11;
    d.Chaves.BaixaPagarReceber = 12;
    d.Chaves.DescontoDuplicatas = 13;
    d.Chaves.CopiaCheque = 14;
    d.Chaves.CreditosEntidades = 16;
    d.Chaves.MovtoContaCorrente = 17;
    struct Caso {
        const char16_t* origem;
        const char* pagarReceber;
        int simplificado;
        const char16_t* abertura;
        QVariantList argumentos;
        bool recarrega;
        const char16_t* mensagem;
    };
    // A settlement has three ways. Payable with simplified entry 90 opens that entry with {90, 0};
    // payable with 0 opens settlement 12; receivable opens settlement 12 even when 90 is given.
    // For transfers the destination half passes key 17, while the origin half passes its own key,
    // 70.
    const Caso casos[] = {
        {u"Avulso", "", 0, u"", {}, false, u"Lançamento Avulso"},
        {u"Controle de Cheques", "", 0, u"AbreCadControleCheque", {11}, true, u""},
        {u"Baixa de Título", "P", 90, u"AbreCadLctoTitPagarSimplificado", {90, 0}, true, u""},
        {u"Baixa de Título", "P", 0, u"AbreCadBaixaTitulosPagar", {12}, true, u""},
        {u"Baixa de Título", "R", 90, u"AbreCadBaixaTitulosReceber", {12}, true, u""},
        {u"Desc. Duplicata", "", 0, u"AbreCadDescontoDuplicatas", {13}, true, u""},
        {u"Cheque Avulso", "", 0, u"AbreCadCheques", {14}, true, u""},
        {u"Emissão de Cheque", "", 0, u"", {}, false, u""},
        {u"Controle de Cartão", "", 0, u"AbreConEstornoBaixaControleCartao", {0, 70}, false, u""},
        {u"Créditos Entidades",
         "",
         0,
         u"AbreCadCreditosEntidades",
         {u"C"_s, 16, QString(), 0, 0.0, 0.0, QString(), QString()},
         true,
         u""},
        {u"Destino Transfer.", "", 0, u"AbreCadTransferenciaContaCorrente", {17}, true, u""},
        {u"Origem Transfer.", "", 0, u"AbreCadTransferenciaContaCorrente", {70}, true, u""},
    };
    // The same data serves every row; only these two values change, and both are set each time so
    // nothing carries over from the row before.
    for (const Caso& c : casos) {
        d.PagarReceber = QString::fromLatin1(c.pagarReceber);
        d.PkLctoSimplificado = c.simplificado;
        const TDestinoOrigem r = DestinoOrigem(QString::fromUtf16(c.origem), d);
        // Several rows share one origin, so the label adds the book to tell them apart.
        const std::string rotulo = QString::fromUtf16(c.origem).toStdString() + "/" + c.pagarReceber;
        EXPECT_EQ(r.Abertura, QString::fromUtf16(c.abertura)) << rotulo;
        EXPECT_EQ(r.Argumentos, c.argumentos) << rotulo;
        EXPECT_EQ(r.Recarrega, c.recarrega) << rotulo;
        EXPECT_EQ(r.Mensagem, QString::fromUtf16(c.mensagem)) << rotulo;
    }
}

// The adjustment brings the system balance to the bank's: a debit when the system is higher, a
// credit when it is lower, with a positive amount. From 100.00 to -25.50 it is a debit of 125.50.
// Equal balances give an empty type and 0.00 but still "D", so DebitoCredito alone does not show
// that an adjustment is needed.
TEST(LibMovimentosBancarios, AjusteDeSaldo) {
    struct Caso {
        const char* sistema;
        const char* banco;
        const char16_t* tipo;
        const char* valor;
        const char* dc;
    };
    const Caso casos[] = {
        {"1000.00", "950.00", u"Débito", "50.00", "D"}, {"950.00", "1000.00", u"Crédito", "50.00", "C"},
        {"100.00", "-25.50", u"Débito", "125.50", "D"}, // an overdraft compared like any value
        {"-10.00", "-4.99", u"Crédito", "5.01", "C"},   {"300.00", "300.00", u"", "0.00", "D"},
    };
    for (const Caso& c : casos) {
        // FromString results are dereferenced unchecked, so each text in the table must be a valid
        // amount.
        const TAjusteSaldo a = CalculaAjusteSaldo(*Currency::FromString(QString::fromLatin1(c.sistema)),
                                                  *Currency::FromString(QString::fromLatin1(c.banco)));
        EXPECT_EQ(a.Tipo, QString::fromUtf16(c.tipo)) << c.sistema << " " << c.banco;
        EXPECT_EQ(a.Valor.ToString(u'.', 2), QString::fromLatin1(c.valor)) << c.sistema << " " << c.banco;
        EXPECT_EQ(a.DebitoCredito, QString::fromLatin1(c.dc)) << c.sistema << " " << c.banco;
    }
}

TEST(LibMovimentosBancarios, LinhasDoExtrato) {
    TFiltroExtratoConta f;
    f.PkEmpresa = 1;
    f.PkContaCorrente = 0;
    f.PkTipoConta = 3;
    f.Inicial = FromQDate(QDate(2026, 3, 1));
    f.Final = FromQDate(QDate(2026, 3, 31));
    // The two display flags have not been set yet, so 'S' and 'N' here are the defaults of
    // TFiltroExtratoConta.
    EXPECT_EQ(ParametrosExtratoConta(f),
              (QStringList{u"iPkEmpresa=1"_s, u"iPkContaCorrente=0"_s, u"iPkTipoConta=3"_s,
                           u"dInicial='01.03.2026'"_s, u"dFinal='31.03.2026'"_s, u"sExibeNaoCompensado='S'"_s,
                           u"sExibeLctosFuturos='N'"_s}));
    f.PkContaCorrente = 11;
    f.ExibeNaoCompensado = false;
    f.ExibeLctosFuturos = true;
    // The account type stays 3 although an account is now given: the function sends both and
    // leaves neither out.
    EXPECT_EQ(ParametrosExtratoConta(f),
              (QStringList{u"iPkEmpresa=1"_s, u"iPkContaCorrente=11"_s, u"iPkTipoConta=3"_s,
                           u"dInicial='01.03.2026'"_s, u"dFinal='31.03.2026'"_s, u"sExibeNaoCompensado='N'"_s,
                           u"sExibeLctosFuturos='S'"_s}));
    // The dates arrive as text and are copied unchanged, so a two-digit and a four-digit year can
    // stand in one title.
    EXPECT_EQ(TituloExtratoConta(u"11111"_s, u"999"_s, u"01/03/26"_s, u"31/03/2026"_s),
              u"Extrato Conta Corrente - Conta: 11111 Bco:999 de: 01/03/26 a 31/03/2026"_s);
    // With account and bank both empty, the wording for all accounts replaces the two numbers.
    EXPECT_EQ(TituloExtratoConta({}, {}, u"01/03/2026"_s, u"31/03/2026"_s),
              u"Extrato Conta Corrente - Todas as contas de: 01/03/2026 a 31/03/2026"_s);
}

} // namespace
