// The forms whose rights the server keeps: the list of the program, the openers it registers, the
// menu, and the rows a new database (and the upgrade of an older one) holds.
#include "BancoTeste.h"
#include "apps/Lumetra/AberturasLumetra.h"
#include "client/MenuPrincipalItens.h"
#include "db/forms/FormsSistema.h"
#include "framework/LibAberturas.h"
#include "platform/firebird/Script.h"
#include "tests/support/AplicacaoTeste.h"

#include <QHash>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

using dbteste::BancoTemporario;
using dbteste::Consulta;
using dbteste::Executa;
using dbteste::TipoBanco;

// The forms of system 3 in the database, by internal name in capitals, with their captions.
QHash<QString, QString> FormsDoBanco(TCvDataBase& db) {
    TCvTransaction tr(db, TransactionMode::ReadOnly);
    QHash<QString, QString> forms;
    for (const auto& l : Consulta(tr, u"select upper(NOMEINTERNO), DESCRICAO from FORMS where FK_SISTEMAS = 3"_s))
        forms.insert(l[0], l[1]);
    return forms;
}

class FormsSistemaTeste : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        GaranteAplicacao();
        banco_ = new BancoTemporario(TipoBanco::Principal);
    }
    static void TearDownTestSuite() {
        delete banco_;
        banco_ = nullptr;
    }
    void SetUp() override {
        banco_->Configura(db_);
        db_.Open();
    }
    void TearDown() override {
        db_.Close();
        LimpaAberturas();
    }
    static BancoTemporario* banco_;
    TCvDataBase db_;
};
BancoTemporario* FormsSistemaTeste::banco_ = nullptr;

TEST_F(FormsSistemaTeste, TodaAberturaDoProgramaTemSeuFormNoBancoNovo) {
    RegistraAberturasLumetra();
    const QStringList aberturas = AberturasRegistradas();
    ASSERT_GT(aberturas.size(), 150);
    const QHash<QString, QString> banco = FormsDoBanco(db_);

    // the form each opener names when it registers
    int comForm = 0;
    for (const QString& a : aberturas) {
        const QString form = FormDaAbertura(a);
        if (form.isEmpty()) continue;
        ++comForm;
        EXPECT_NE(FormSistema(form), nullptr) << qPrintable(a) << " -> " << qPrintable(form);
        EXPECT_TRUE(banco.contains(form.toUpper())) << qPrintable(a) << " -> " << qPrintable(form);
    }
    EXPECT_GT(comForm, 100);

    // every form of the list, with its caption, and every opener the list names is one the
    // program registers (a misspelt opener would leave its menu item unchecked)
    for (const TFormSistema& f : FormsSistema()) {
        const QString nome = QString::fromLatin1(f.Nome);
        ASSERT_TRUE(banco.contains(nome.toUpper())) << f.Nome;
        EXPECT_EQ(banco.value(nome.toUpper()), QString::fromUtf8(f.Descricao)) << f.Nome;
        for (const TAberturaForm& a : f.Aberturas)
            EXPECT_TRUE(AberturaRegistrada(QString::fromLatin1(a.Abertura))) << f.Nome << " " << a.Abertura;
    }

    // every menu item and shortcut button that opens a form of this program: the form is known, and
    // the item's command is one the program registers
    const QSet<QString> doFramework = {QString::fromLatin1(NomeSelecionaEmpresa),
                                       QString::fromLatin1(NomeAbreLoginSistema),
                                       QString::fromLatin1(NomeMostraSobre)};
    const auto confere = [&](const QString& item, const QString& abertura, const QVariantList& argumentos) {
        if (abertura.isEmpty() || doFramework.contains(abertura)) return;
        EXPECT_TRUE(AberturaRegistrada(abertura)) << qPrintable(item);
        QString form = FormDaAbertura(abertura);
        // the list of forms, which lumetra-admin shows the menu paths by, names the same form as
        // the procedure itself
        const QString daLista = FormDoComando(abertura, argumentos);
        if (!form.isEmpty()) {
            EXPECT_EQ(daLista, form) << qPrintable(item) << " " << qPrintable(abertura);
        }
        if (form.isEmpty()) form = daLista;
        EXPECT_FALSE(form.isEmpty()) << qPrintable(item) << " " << qPrintable(abertura);
        EXPECT_TRUE(banco.contains(form.toUpper())) << qPrintable(item) << " -> " << qPrintable(form);
    };
    for (const TDefItemMenu& d : DefinicaoMenuPrincipal())
        if (d.Tipo == TTipoItemMenu::Comando) confere(d.Nome, d.Abertura, d.Argumentos);
    for (const TDefBotaoAtalho& d : DefinicaoBotoesAtalho())
        confere(d.Nome, d.Abertura, d.Argumentos);

    // the main form, whose menu items are its components
    EXPECT_TRUE(banco.contains(u"FMENUPRINCIPALLUMETRA"_s));
    // the component right the customer register applies to its natural-person tab
    TCvTransaction tr(db_, TransactionMode::ReadOnly);
    EXPECT_EQ(Consulta(tr, u"select count(*) from COMPONENTES C join FORMS F on F.PK = C.FK_FORMS "
                           "where F.NOMEINTERNO = 'CadClientes' and C.NOMEINTERNO = 'TSAdicional'"_s)[0][0],
              u"1"_s);
}

TEST_F(FormsSistemaTeste, FormDoComandoEscolhePeloLado) {
    struct Caso {
        const char* abertura;
        QVariantList argumentos;
        const char* form;
    };
    const Caso casos[] = {
        {"AbreManParcPagarReceber", {u"P"_s, 0}, "ManParcPagar"},
        {"AbreManParcPagarReceber", {u"R"_s, 0}, "ManParcReceber"},
        {"abremanparcpagarreceber", {u"r"_s}, "ManParcReceber"},
        {"AbreCadCreditosEntidades", {u"F"_s, 0, 0}, "CadCreditosFornecedor"},
        {"AbreSelConExtratoFinanceiro", {u"C"_s}, "SelConExtratoFinanCliente"},
        {"AbreSelTitulosBaixarPagarReceber", {u"R"_s, 1}, "CadBaixaTitulosReceber"},
        {"AbreSelBaixaTitulosPorCliente", {}, "CadBaixaTitulosReceber"},
        {"AbreCadTituloPagar", {0}, "CadTituloPagar"},
        // a side no form has, and procedures that check no form of their own
        {"AbreManParcPagarReceber", {u"X"_s}, ""},
        {"AbreDefinicaoParcelamento", {3}, ""},
        {"MostraSobre", {}, ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(FormDoComando(QString::fromLatin1(c.abertura), c.argumentos), QString::fromLatin1(c.form))
            << c.abertura;
}

TEST_F(FormsSistemaTeste, AtualizacaoAcrescentaOQueFaltaSemMexerNosDireitos) {
    // an older database: a form missing, one without caption, one whose caption someone wrote,
    // and rights given to a user on a form
    {
        TCvTransaction tr(db_);
        Executa(tr, u"delete from FORMS where FK_SISTEMAS = 3 and NOMEINTERNO = 'CadTituloPagar'"_s);
        Executa(tr, u"update FORMS set DESCRICAO = null where NOMEINTERNO = 'CadRegiao'"_s);
        Executa(tr, u"update FORMS set DESCRICAO = 'Países do mundo' where NOMEINTERNO = 'CadPaises'"_s);
        Executa(tr, u"delete from COMPONENTES where NOMEINTERNO = 'TSAdicional'"_s);
        Executa(tr, u"insert into USUARIOS (PK, NOME, CODIGOUSUARIO, SUPERVISORGERAL, ATIVO) "
                    "values (880, 'ANA', 880, 'N', 'S')"_s);
        Executa(tr, u"insert into USUARIOSPORSISTEMA (PK, FK_USUARIOS, FK_SISTEMAS, SUPERVISOR) "
                    "values (881, 880, 3, 'N')"_s);
        Executa(tr, u"insert into FORMSUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_FORMS, ACESSO, INCLUE, ALTERA, "
                    "EXCLUE, IMPRIME) select 882, 881, PK, 'S', 'N', 'N', 'N', 'S' from FORMS "
                    "where NOMEINTERNO = 'CadClientes'"_s);
        tr.Commit();
    }
    const auto estado = [this] {
        TCvTransaction tr(db_, TransactionMode::ReadOnly);
        return Consulta(tr, u"select F.NOMEINTERNO, coalesce(F.DESCRICAO, '-'), "
                            "(select count(*) from COMPONENTES C where C.FK_FORMS = F.PK), "
                            "(select FU.ACESSO || FU.INCLUE || FU.IMPRIME from FORMSUSUARIO FU "
                            "  where FU.FK_FORMS = F.PK and FU.PK = 882) "
                            "from FORMS F where F.NOMEINTERNO in ('CadTituloPagar', 'CadRegiao', 'CadPaises', "
                            "'CadClientes') order by F.NOMEINTERNO"_s);
    };
    const std::vector<dbteste::Linha> antes = {
        {u"CadClientes"_s, u"Clientes"_s, u"0"_s, u"SNS"_s},
        {u"CadPaises"_s, u"Países do mundo"_s, u"0"_s, u"<null>"_s},
        {u"CadRegiao"_s, u"-"_s, u"0"_s, u"<null>"_s},
    };
    ASSERT_EQ(estado(), antes);
    const std::vector<dbteste::Linha> depois = {
        {u"CadClientes"_s, u"Clientes"_s, u"1"_s, u"SNS"_s},
        {u"CadPaises"_s, u"Países do mundo"_s, u"0"_s, u"<null>"_s},
        {u"CadRegiao"_s, u"Regiões"_s, u"0"_s, u"<null>"_s},
        {u"CadTituloPagar"_s, u"Títulos a Pagar"_s, u"0"_s, u"<null>"_s},
    };
    const int total = int(FormsSistema().size());
    // twice: the second run finds nothing to do
    for (int vez = 0; vez < 2; ++vez) {
        ExecuteSqlScript(db_, ScriptFormsSistema());
        EXPECT_EQ(estado(), depois) << vez;
        EXPECT_EQ(FormsDoBanco(db_).size(), total) << vez;
    }
    // what the database holds is left out of the script; nothing missing, nothing to run
    QSet<QString> presentes;
    for (const QString& f : FormsDoBanco(db_).keys())
        presentes.insert(f);
    for (const TComponenteFormSistema& c : ComponentesFormsSistema())
        presentes.insert(QString::fromLatin1(c.Form).toUpper() + u'.' + QString::fromLatin1(c.Nome).toUpper());
    EXPECT_TRUE(ScriptFormsSistema(presentes).isEmpty());
    presentes.remove(u"CADTITULOPAGAR"_s);
    EXPECT_TRUE(ScriptFormsSistema(presentes).contains(u"'CadTituloPagar'"_s));
    EXPECT_EQ(ScriptFormsSistema(presentes).count(u"MERGE INTO FORMS"_s), 1);
}

} // namespace
