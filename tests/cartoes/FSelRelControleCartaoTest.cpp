// The card report selection: the date pairs, the variables handed to the report in their order,
// the title, the layouts of the card report the user may use; and the openers of the card forms.
#include "banking/FSelRelControleCartao.h"
#include "ApoioCartoes.h"
#include "banking/FBaixaControleCartao.h"
#include "banking/FCadControleCartaoCredito.h"
#include "banking/FConEstornoBaixaControleCartao.h"
#include "banking/LibAberturasBanking.h"
#include "framework/LibAberturas.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditDate.h"
#include "platform/dataset/ClientDataSet.h"
#include "reports/FSelRelatorioCodigos.h"

#include <QCheckBox>

using namespace Qt::StringLiterals;

namespace {

class SelRelCartaoTeste : public CartoesTeste {
protected:
    void SetUp() override {
        CartoesTeste::SetUp();
        Executa(u"insert into LAYOUTSCUSTOMIZADOS (PK, FK_SELECTSRELATORIOS, CODIGO, DESCRICAO, FLAGSISTEMA) "
                u"values "
                "(5101, 51, 7, 'Cartões por administradora', 'N')"_s);
    }
};

// A filled start date copies itself into an empty end date and enables it; clearing the start
// clears and disables the end, and the report then gets 30.12.1899 for both.
TEST_F(SelRelCartaoTeste, PeriodosEVariaveis) {
    TSelRelControleCartao f(nullptr);
    f.show();
    EXPECT_EQ(f.windowTitle(), u"Relatório Controle de Cartão"_s);
    EXPECT_FALSE(f.EdEmissaoFinal->isEnabled());
    f.EdEmissaoInicial->SetAsDate(FromQDate(QDate(2025, 3, 1)));
    TSelRelControleCartao::AjustaPeriodo(f.EdEmissaoInicial, f.EdEmissaoFinal);
    EXPECT_TRUE(f.EdEmissaoFinal->isEnabled());
    EXPECT_EQ(ToQDate(f.EdEmissaoFinal->AsDate()), QDate(2025, 3, 1));
    f.EdRepasseInicial->SetAsDate(FromQDate(QDate(2025, 4, 1)));
    TSelRelControleCartao::AjustaPeriodo(f.EdRepasseInicial, f.EdRepasseFinal);
    f.EdRepasseFinal->SetAsDate(FromQDate(QDate(2025, 4, 30)));
    f.DbLCBAdmInicial->AtribuiChave(30);
    f.DbLCBAdmFinal->AtribuiChave(40);
    f.CkCartaoDebito->setChecked(false);
    f.CkQuitados->setChecked(false);
    EXPECT_EQ(f.Variaveis(),
              (QStringList{u"FK_Empresas=1"_s, u"ADMInicial=30"_s, u"ADMFinal=40"_s,
                           u"DataEmissaoInicial='01.03.2025'"_s, u"DataEmissaoFinal='01.03.2025'"_s,
                           u"DataDepositoInicial='01.04.2025'"_s, u"DataDepositoFinal='30.04.2025'"_s,
                           u"CartaoDebito='N'"_s, u"CartaoCredito='S'"_s, u"cIncluiQuitados='N'"_s}));
    // the dates as the edits show them
    EXPECT_EQ(f.Titulo(),
              u"Relação de Controle Cartão - Venda de 01/03/25 a 01/03/25 Repasse de 01/04/25 a 30/04/25"_s);
    Fotografa(&f, u"FSelRelControleCartao"_s);

    f.EdEmissaoInicial->SetAsDate(DataVazia);
    TSelRelControleCartao::AjustaPeriodo(f.EdEmissaoInicial, f.EdEmissaoFinal);
    EXPECT_FALSE(f.EdEmissaoFinal->isEnabled());
    EXPECT_EQ(f.EdEmissaoFinal->AsDate(), DataVazia);
    const QStringList v = f.Variaveis();
    EXPECT_EQ(v[3], u"DataEmissaoInicial='30.12.1899'"_s);
    EXPECT_EQ(v[4], u"DataEmissaoFinal='30.12.1899'"_s);
    // "Em aberto" reaches no variable
    f.CkEmAberto->setChecked(false);
    EXPECT_EQ(f.Variaveis(), v);
}

// The card report's query, given the form's variables as the report generator writes them in,
// lists the instalments of the range: "Quitados" unticked leaves the received one out, the card
// boxes choose the kinds by their own names.
TEST_F(SelRelCartaoTeste, ConsultaDoRelatorioComAsVariaveis) {
    Executa(
        u"insert into CONTROLECARTAO (PK, FK_EMPRESAS, FK_ADMCARTAOCREDITO, CODIGO, CARTAODEBITOCREDITO, "
        "VALORVENDA, NUMEROPARCELAS, DATALANCAMENTO) values (9001, 1, 30, 1, 'C', 100, 2, '2025-03-01')"_s);
    Executa(u"insert into PARCELASCONTROLECARTAO (PK, FK_CONTROLECARTAO, NUMEROPARCELA, VALORPARCELA, "
            "VALORRECEBER, DATAREPASSE) values (9011, 9001, 1, 50, 48.75, '2025-04-01')"_s);
    Executa(u"insert into PARCELASCONTROLECARTAO (PK, FK_CONTROLECARTAO, NUMEROPARCELA, VALORPARCELA, "
            "VALORRECEBER, DATAREPASSE) values (9012, 9001, 2, 50, 48.75, '2025-05-01')"_s);
    Executa(
        u"insert into CONTROLECARTAO (PK, FK_EMPRESAS, FK_ADMCARTAOCREDITO, CODIGO, CARTAODEBITOCREDITO, "
        "VALORVENDA, NUMEROPARCELAS, DATALANCAMENTO) values (9002, 1, 30, 2, 'D', 20, 1, '2025-03-01')"_s);
    Executa(u"insert into PARCELASCONTROLECARTAO (PK, FK_CONTROLECARTAO, NUMEROPARCELA, VALORPARCELA, "
            "VALORRECEBER, DATAREPASSE) values (9021, 9002, 1, 20, 19.70, '2025-03-02')"_s);
    Executa(u"insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DEBITOCREDITO, VALOR, "
            "DATAEMISSAO, DATACOMPENSACAO, VINCULADO) values (9070, 1, 11, 'C', 48.75, '2025-04-01', "
            "'2025-04-01', "
            "'N')"_s);
    Executa(
        u"insert into RECEBIMENTOPARCCONTROLECARTAO (PK, FK_MOVTOCONTACORRENTE, FK_PARCELASCONTROLECARTAO, "
        "VALORRECEBIDO) values (9071, 9070, 9011, 48.75)"_s);
    TSelRelControleCartao f(nullptr);
    f.show();
    f.DbLCBAdmInicial->AtribuiChave(30);
    f.DbLCBAdmFinal->AtribuiChave(31);
    const QString sql = Valor(u"select TEXTOSQL from SELECTSRELATORIOS where PK = 51"_s).toString();
    ASSERT_FALSE(sql.isEmpty());
    const auto consulta = [&] {
        QString texto = sql;
        QStringList variaveis = f.Variaveis();
        // the longer names first, so that no name is cut by a shorter one
        std::sort(variaveis.begin(), variaveis.end(),
                  [](const QString& a, const QString& b) { return a.indexOf(u'=') > b.indexOf(u'='); });
        for (const QString& v : variaveis)
            texto.replace(u":"_s + v.section(u'=', 0, 0), v.section(u'=', 1), Qt::CaseInsensitive);
        QStringList pks;
        for (const QString& l :
             Linhas(u"select CODIGO, NUMEROPARCELA from ("_s + texto + u") order by 1, 2"_s))
            pks << l;
        return pks.join(u";"_s);
    };
    EXPECT_EQ(consulta(), u"1 1;1 2;2 1"_s);
    f.CkQuitados->setChecked(false);
    EXPECT_EQ(consulta(), u"1 2;2 1"_s);
    f.CkCartaoCredito->setChecked(false);
    EXPECT_EQ(consulta(), u"2 1"_s);
    f.CkCartaoCredito->setChecked(true);
    f.CkCartaoDebito->setChecked(false);
    EXPECT_EQ(consulta(), u"1 2"_s);
    f.EdRepasseInicial->SetAsDate(FromQDate(QDate(2025, 3, 3)));
    TSelRelControleCartao::AjustaPeriodo(f.EdRepasseInicial, f.EdRepasseFinal);
    EXPECT_EQ(consulta(), u""_s);
}

// The layouts offered are those of the card report that the user may use; without an
// administrator range or a layout nothing is printed.
TEST_F(SelRelCartaoTeste, LayoutsDoRelatorio) {
    TSelRelControleCartao f(nullptr);
    f.show();
    f.DbLCBLayout->AtribuiChave(5101);
    EXPECT_EQ(f.PkLayout(), 5101);
    EXPECT_FALSE(f.Imprime());
    EXPECT_EQ(Textos, QStringList{u"Campo de preenchimento Obrigatório."_s});
    // with the range chosen the layout runs with the title and the variables
    int pk = 0;
    QString titulo;
    QStringList variaveis;
    DefineExecutorSelRelatorio([&](QObject*, int p, const QString& t, const QStringList& v) {
        pk = p;
        titulo = t;
        variaveis = v;
    });
    f.DbLCBAdmInicial->AtribuiChave(30);
    f.DbLCBAdmFinal->AtribuiChave(30);
    const bool imprimiu = f.Imprime();
    DefineExecutorSelRelatorio(nullptr);
    EXPECT_TRUE(imprimiu) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(pk, 5101);
    EXPECT_EQ(titulo,
              u"Relação de Controle Cartão - Venda de   /  /   a   /  /   Repasse de   /  /   a   /  /  "_s);
    EXPECT_EQ(variaveis.mid(0, 4), (QStringList{u"FK_Empresas=1"_s, u"ADMInicial=30"_s, u"ADMFinal=30"_s,
                                                u"DataEmissaoInicial='30.12.1899'"_s}));
}

// Every card form is opened by its name, naming the form whose right it checks.
TEST_F(SelRelCartaoTeste, AberturasDosCartoes) {
    RegistraAberturasBanking();
    const std::pair<const char*, std::function<QWidget*()>> aberturas[] = {
        {"AbreCadControleCartaoCredito", [] { return new TCadControleCartaoCredito(nullptr); }},
        {"AbreBaixaControleCartao", [] { return new TBaixaControleCartao(nullptr); }},
        {"AbreConEstornoBaixaControleCartao",
         [] { return new TConEstornoBaixaControleCartao(nullptr, false, 0); }},
        {"AbreSelRelControleCartao", [] { return new TSelRelControleCartao(nullptr); }},
    };
    for (const auto& [abertura, cria] : aberturas) {
        const QString nome = QString::fromLatin1(abertura);
        EXPECT_TRUE(AberturaRegistrada(nome)) << abertura;
        std::unique_ptr<QWidget> form(cria());
        EXPECT_EQ(FormDaAbertura(nome), form->objectName()) << abertura;
    }
    LimpaAberturas();
}

} // namespace
