// The account statement selection through ServerLumetra served in-process: the seven lines in
// their order, the title with the dates as typed, the account type still sent once an account is
// chosen, and only the layouts of the statement's group.
#include "FixtureMovimentos.h"
#include "banking/FSelRelExtratoConta.h"
#include "components/CLibCustomDbEditDate.h"
#include "components/CLibDbLookupComboBox.h"
#include "reports/FSelRelatorioCodigos.h"

#include <QCheckBox>
#include <QDate>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// Adds two layout rows under different FK_SELECTSRELATORIOS values, 2 and 51, so a test can tell a
// lookup filtered by that column from one that offers the whole table.
class SelRelExtratoConta : public MovimentosTeste {
protected:
    void SetUp() override {
        // The base fixture goes first: the inserts below need the database it prepares.
        MovimentosTeste::SetUp();
        Executa(u"insert into LAYOUTSCUSTOMIZADOS (PK, FK_SELECTSRELATORIOS, CODIGO, DESCRICAO, FLAGSISTEMA) "
                u"values "
                "(201, 2, 1, 'Extrato simples', 'N')"_s);
        Executa(u"insert into LAYOUTSCUSTOMIZADOS (PK, FK_SELECTSRELATORIOS, CODIGO, DESCRICAO, FLAGSISTEMA) "
                u"values "
                "(5101, 51, 7, 'Cartões', 'N')"_s);
    }
};

TEST_F(SelRelExtratoConta, LinhasETitulo) {
    TSelRelExtratoConta f(nullptr);
    f.show();
    EXPECT_EQ(f.windowTitle(), u"Seleção para Extrato Conta"_s);
    // These two initial states become sExibeNaoCompensado='S' and sExibeLctosFuturos='N' in the
    // first list of lines below.
    EXPECT_TRUE(f.CkExibeNaoCompensados->isChecked());
    EXPECT_FALSE(f.CkExibeLctosFuturos->isChecked());
    EXPECT_EQ(f.EdBanco->text(), u"Todos os Bancos"_s);
    EXPECT_EQ(f.EdAgencia->text(), u"Todas as Agências"_s);
    // no account type chosen: every type
    ASSERT_TRUE(f.DbLCBTipoConta->EditAssociado());
    // The wording for every type is only a placeholder; the text itself stays empty, so it cannot
    // be taken for a typed type.
    EXPECT_TRUE(f.DbLCBTipoConta->EditAssociado()->text().isEmpty());
    EXPECT_EQ(f.DbLCBTipoConta->EditAssociado()->placeholderText(), u"Todos os Tipos de Conta"_s);
    // only the statement group's layouts
    f.DbLCBLayout->AtribuiChave(5101);
    // Key 5101 exists in the table but belongs to group 51, so the lookup does not take it and 0
    // means no layout.
    EXPECT_EQ(f.PkLayout(), 0);
    f.DbLCBLayout->AtribuiChave(201);
    EXPECT_EQ(f.PkLayout(), 201);
    TClientDataSet& p = *f.cdsPanel();
    p.FieldByName(u"FK_TIPOCONTA")->SetAsInteger(3);
    p.FieldByName(u"DATAINICIAL")->SetAsDateTime(FromQDate(QDate(2026, 3, 1)));
    p.FieldByName(u"DATAFINAL")->SetAsDateTime(FromQDate(QDate(2026, 3, 31)));
    // The lists are compared whole, so the order counts too. With no account chosen the key goes
    // as 0, and dates go quoted as dd.mm.yyyy.
    EXPECT_EQ(f.Parametros(), (QStringList{u"iPkEmpresa=1"_s, u"iPkContaCorrente=0"_s, u"iPkTipoConta=3"_s,
                                           u"dInicial='01.03.2026'"_s, u"dFinal='31.03.2026'"_s,
                                           u"sExibeNaoCompensado='S'"_s, u"sExibeLctosFuturos='N'"_s}));
    // an account chosen: the type lookup is disabled but still sent
    p.FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(12);
    // Called by hand after the field is set; it fills bank and branch from account 12 and disables
    // the type lookup.
    f.ContaEscolhida();
    EXPECT_FALSE(f.DbLCBTipoConta->isEnabled());
    EXPECT_EQ(f.EdBanco->text(), u"998 - BANCO DOIS"_s);
    EXPECT_EQ(f.EdAgencia->text(), u"0002 - NORTE"_s);
    f.CkExibeNaoCompensados->setChecked(false);
    f.CkExibeLctosFuturos->setChecked(true);
    EXPECT_EQ(f.Parametros(), (QStringList{u"iPkEmpresa=1"_s, u"iPkContaCorrente=12"_s, u"iPkTipoConta=3"_s,
                                           u"dInicial='01.03.2026'"_s, u"dFinal='31.03.2026'"_s,
                                           u"sExibeNaoCompensado='N'"_s, u"sExibeLctosFuturos='S'"_s}));
    Fotografa(&f, u"FSelRelExtratoConta"_s);
    // the title keeps the dates as the edits show them
    f.DbEDInicial->setText(u"01/03/26"_s);
    EXPECT_EQ(f.Titulo(),
              u"Extrato Conta Corrente - Conta: 11111 Bco:998 de: 01/03/26 a "_s + f.DbEDFinal->text());
    int pk = 0;
    QString titulo;
    QStringList linhas;
    // Stands in for the report run and captures locals by reference, so it must be removed before
    // they go out of scope.
    DefineExecutorSelRelatorio([&](QObject*, int l, const QString& t, const QStringList& v) {
        pk = l;
        titulo = t;
        linhas = v;
    });
    // The result is kept rather than asserted at once: ASSERT_TRUE leaves the test on failure,
    // which would skip the removal of the executor.
    const bool imprimiu = f.Imprime();
    DefineExecutorSelRelatorio(nullptr);
    ASSERT_TRUE(imprimiu) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(pk, 201);
    EXPECT_EQ(linhas, f.Parametros());
    // Only the part before the dates is compared, which leaves their format open here.
    EXPECT_TRUE(titulo.startsWith(u"Extrato Conta Corrente - Conta: 11111 Bco:998 de: "_s))
        << titulo.toStdString();
}

// Without the period nothing runs.
TEST_F(SelRelExtratoConta, PeriodoObrigatorio) {
    TSelRelExtratoConta f(nullptr);
    f.show();
    // A valid layout is chosen so that a missing one cannot be the reason for the refusal.
    f.DbLCBLayout->AtribuiChave(201);
    bool rodou = false;
    DefineExecutorSelRelatorio([&](QObject*, int, const QString&, const QStringList&) { rodou = true; });
    EXPECT_FALSE(f.Imprime());
    DefineExecutorSelRelatorio(nullptr);
    EXPECT_FALSE(rodou);
    EXPECT_TRUE(Textos.contains(u"Campo de preenchimento Obrigatório."_s))
        << Textos.join(u" | "_s).toStdString();
}

} // namespace
