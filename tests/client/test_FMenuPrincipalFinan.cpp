/*
 * Checks the main menu form from its item definitions to the routine each choice runs: captions,
 * enabling, user rights, start-up, leaving and the alert grid. The fixture fills the global
 * Ambiente, puts recording callbacks in the routine registry and in the form's Dados hooks, and
 * answers the dialogs itself so that nothing waits for a person. Routines are registered before
 * the start-up runs, because an item without one is disabled. What the form did is then read from
 * the recorded calls and messages. Registry, dialog responder and Ambiente are shared by the whole
 * program, so the fixture clears them after each test.
 */
#include "client/FMenuPrincipalFinan.h"

#include "AplicacaoTeste.h"
#include "framework/LibAberturas.h"
#include "components/CLibDbGrid.h"
#include "components/CLibStatusBar.h"
#include "framework/CLibMail.h"
#include "framework/LibAmbiente.h"
#include "framework/LibRespostaDialogo.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/ClientDataSet.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <functional>
#include <map>
#include <QTimer>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

// One recorded run of a registered routine. Dono is a plain pointer kept for comparing addresses;
// it must not be followed once the form has been rebuilt.
struct Chamada {
    QString Abertura;
    QWidget* Dono = nullptr;
    QVariantList Argumentos;
};

// Arguments written as "P|0|true" for comparison with the literal tables.
QString Texto(const QVariantList& args) {
    // QVariant::toString writes a false as "false" and an integer 0 as "0", so the tables tell
    // those two apart, but not the number 0 from the text "0". An empty list gives an empty text.
    QStringList partes;
    for (const QVariant& v : args)
        partes << v.toString();
    return partes.join(QLatin1Char('|'));
}

// The captions of the menus that hold an item, from the top: "Contas a &Pagar > &Relatórios".
QString Caminho(QAction* item) {
    // Climbs from the item to the menu holding it, then to the action that opens that menu, and so
    // on. For imGeraDespesasFixas it finds "&Despesas Fixas" first and "Contas a &Pagar" next,
    // hence the prepend. The climb ends at a top menu, whose action sits in the menu bar and in no
    // other QMenu.
    QStringList caminho;
    QAction* atual = item;
    for (;;) {
        QMenu* dono = nullptr;
        for (QObject* o : atual->associatedObjects())
            if (auto* m = qobject_cast<QMenu*>(o); m && m->menuAction() != atual) dono = m;
        if (!dono) break;
        caminho.prepend(dono->title());
        atual = dono->menuAction();
    }
    return caminho.join(u" > "_s);
}

// Walks depth first: the action of a submenu is listed before the items inside it, and separators
// are listed like any other action.
void ColetaItens(QMenu* menu, QList<QAction*>& itens) {
    for (QAction* a : menu->actions()) {
        itens << a;
        if (a->menu()) ColetaItens(a->menu(), itens);
    }
}

// Each action of the bar must open a menu, since its menu pointer is used without a check.
QList<QAction*> TodosOsItens(QMenuBar* barra) {
    QList<QAction*> itens;
    for (QAction* topo : barra->actions()) {
        itens << topo;
        ColetaItens(topo->menu(), itens);
    }
    return itens;
}

// Holds the form, the answers given to its hooks and the record of what it asked. The hooks
// capture the fixture and read its members at each call, so a test can change an answer after the
// form exists and see it at the next refresh.
class MenuPrincipal : public ::testing::Test {
protected:
    void SetUp() override {
        GaranteAplicacao();
        // The registry outlives a test, so it is emptied first; otherwise a routine registered
        // elsewhere could enable an item that a test expects disabled.
        LimpaAberturas();
        *Ambiente = TCvAmbiente();
        Ambiente->PkSistema = 3;
        Ambiente->NomeSistema = u"Lumetra"_s;
        Ambiente->VersaoSistema = u"2.50.000"_s;
        Ambiente->PkUsuario = 5;
        Ambiente->NomeUsuario = u"MARIA"_s;
        // Each dialog text is recorded and answered at once with the current respostaConfirmacao,
        // so changing that member changes the answer to the next question.
        DefineRespondedorDialogo([this](const TPerguntaDialogo& p) -> std::optional<int> {
            mensagens.push_back(p.Texto);
            return respostaConfirmacao;
        });
    }
    void TearDown() override {
        // The form goes first, while everything its hooks refer to still exists. Left to the
        // destructor it would go last, since members are destroyed in reverse order and it is
        // declared before the others.
        form.reset();
        DefineRespondedorDialogo(nullptr);
        LimpaAberturas();
        *Ambiente = TCvAmbiente();
    }

    // Every routine of the menu registered, each recording its call.
    void RegistraTodas() {
        // Entries without a routine name, such as the separators, are skipped. A routine shared by
        // an item and a button, such as AbreCadFornecedores, is registered twice under one name,
        // and the tests still expect a single recorded call per choice.
        for (const TDefItemMenu& d : DefinicaoMenuPrincipal())
            if (!d.Abertura.isEmpty()) Registra(d.Abertura);
        for (const TDefBotaoAtalho& d : DefinicaoBotoesAtalho())
            if (!d.Abertura.isEmpty()) Registra(d.Abertura);
    }
    void Registra(const QString& nome, QVariant resultado = {}) {
        // Name and result are captured by copy because the callback is run long after this method
        // returns. It also holds the fixture's address, which stays valid only because TearDown
        // empties the registry.
        RegistraAbertura(nome, [this, nome, resultado](QWidget* dono, const QVariantList& args) {
            chamadas.push_back({nome, dono, args});
            return resultado;
        });
    }
    // The form after a successful start-up for the company and configuration given.
    void Cria(int pkEmpresa, TConfigFinanMenu config = {}, QList<TDireitoComponente> direitos = {}) {
        // The company has to be in Ambiente before the start-up at the end of this method, which
        // decides from it what may be enabled; 0 means that no company is selected.
        Ambiente->PkEmpresa = pkEmpresa;
        configuracao = config;
        this->direitos = direitos;
        // Calling this again in a loop replaces the form: the new one is built first, then the
        // assignment destroys the old one.
        form = std::make_unique<TFMenuPrincipalLumetra>();
        form->Dados.AtualizaConfigFinan = [this] { return configuracao; };
        form->Dados.LeDireitosComponentes = [this](int sistema, int usuario, const QString& nomeForm) {
            leiturasDireitos << u"%1|%2|%3"_s.arg(sistema).arg(usuario).arg(nomeForm);
            return this->direitos;
        };
        // The hook is set only when the test supplied acessoForm beforehand, so that the other
        // tests run with the form rights not asked at all.
        if (acessoForm)
            form->Dados.DireitoAcessoForm = [this](int sistema, int usuario, const QString& nomeForm) {
                leiturasAcesso << u"%1|%2|%3"_s.arg(sistema).arg(usuario).arg(nomeForm);
                return acessoForm(usuario, nomeForm);
            };
        // Runs the start-up directly, without showing the window or waiting for events. All hooks
        // must be in place by now, because this is where they are first read.
        form->ExecutaInicializacao();
    }
    // An unknown name is reported as a failure here and then answered as false. Without that
    // report a misspelt name would pass unnoticed wherever a test expects a disabled item.
    bool Habilitado(const char* nome) {
        QAction* a = form->Item(QString::fromLatin1(nome));
        EXPECT_TRUE(a) << nome;
        return a && a->isEnabled();
    }

    std::unique_ptr<TFMenuPrincipalLumetra> form;
    std::vector<Chamada> chamadas;
    std::vector<QString> mensagens;
    // 6 is the answer Sim and 7 the answer Não, as the leaving tests use them; by default a
    // question is answered with 6.
    std::optional<int> respostaConfirmacao = 6;
    TConfigFinanMenu configuracao;
    QList<TDireitoComponente> direitos;
    // One entry per reading, as "system|user|form": "3|5|FMenuPrincipalLumetra" for the user set
    // in SetUp.
    QStringList leiturasDireitos;
    // The access right of a user to a form; unset: the form rights are not asked.
    std::function<bool(int usuario, const QString& nomeForm)> acessoForm;
    QStringList leiturasAcesso;
};

// Counts the whole tree, nested items and separators included: 173 commands, 26 submenus and 38
// separators make 237. Adding or removing a menu entry means changing the total and the count of
// its kind.
TEST_F(MenuPrincipal, SeisMenusE237Itens) {
    Cria(1);
    const QList<QAction*> topo = form->MenuFinan->actions();
    QStringList captions;
    for (QAction* a : topo)
        captions << a->text();
    EXPECT_EQ(captions,
              (QStringList{u"&Manutenção de Arquivos"_s, u"Contas a &Pagar"_s,
                           u"Contas a &Receber"_s, u"&Controles"_s,
                           u"Consultas/Relatórios"_s, u"&Gerencias"_s}));
    const QList<QAction*> itens = TodosOsItens(form->MenuFinan);
    EXPECT_EQ(itens.size(), 237);
    int separadores = 0, submenus = 0, comandos = 0;
    QSet<QString> nomes;
    for (QAction* a : itens) {
        EXPECT_FALSE(a->objectName().isEmpty()) << a->text().toStdString();
        // Names are folded to lower case before counting because the user's rights find an item
        // without regard to case; two names differing only in case would be one to them.
        nomes.insert(a->objectName().toLower());
        if (a->isSeparator())
            ++separadores;
        else if (a->menu())
            ++submenus;
        else
            ++comandos;
    }
    EXPECT_EQ(nomes.size(), 237) << "every item has a name of its own";
    EXPECT_EQ(comandos, 173);
    // The 6 menus of the bar plus the 20 nested in them.
    EXPECT_EQ(submenus, 6 + 20);
    EXPECT_EQ(separadores, 38);
}

TEST_F(MenuPrincipal, CaptionsNomesELugaresDosItens) {
    struct Case {
        const char* nome;
        const char* caption;
        const char* caminho;
    };
    // The captions are compared character by character, so the doubled space of "Configurador de
    // &Cheques", the space at the end of "Consulta de E&xtrato " and the place of each & are part
    // of what is expected.
    const Case cases[] = {
        {"imCadEmpresas", "&Empresas", "&Manutenção de Arquivos"},
        {"imCadRegioes", "Re&giões", "&Manutenção de Arquivos"},
        {"imCadContaCorrente", "C&onta Corrente", "&Manutenção de Arquivos"},
        {"imCadGrupoEmpresas", "Grupo de &Empresas", "&Manutenção de Arquivos > Tabelas Operacionais"},
        {"ImCadNivelAreas", "&Nível Áreas", "&Manutenção de Arquivos > Tabelas Gerenciais"},
        {"imPrevisaoOrcamentariaClassifFinanceiraXCC",
         "Previsão Orçamentária de Centro de Custo X Classificação Financeira",
         "&Manutenção de Arquivos > Tabelas Gerenciais"},
        {"imSair", "Sa&ir", "&Manutenção de Arquivos"},
        {"imTitulosPagarSimplificado", "Títulos a &Pagar Simplificado", "Contas a &Pagar"},
        {"imGeraOrdemPagamento", "Gera Ordem de Pagamento", "Contas a &Pagar"},
        {"imGeraDespesasFixas", "&Gerar Titulos", "Contas a &Pagar > &Despesas Fixas"},
        {"TtulosaPagarcomBaixas1", "Títul&os a Pagar com Baixas", "Contas a &Pagar > &Relatórios"},
        {"imRazaoAuxliarPagar", "Razão Auxiliar", "Contas a &Pagar > &Relatórios"},
        {"imEmissaoCopiaCheque", "Cópia de Cheques", "Contas a &Pagar > &Emissões"},
        {"imRetornoDeCobranca", "Retorno de Boletos do Banco", "Contas a &Receber > Boletos"},
        {"tulosVencidos1", "Títulos Vencidos", "Contas a &Receber > Email de Cobrança"},
        {"imCadBaixaTituloReceber", "&Baixa Titulos", "Contas a &Receber"},
        {"CrditosClientes1", "&Créditos Clientes", "Contas a &Receber > &Consultas"},
        {"imEmissaoDuplicatas", "Boletos/&Duplicatas", "Contas a &Receber > &Emissões"},
        {"imExtratoContaCorrente", "Consulta de E&xtrato ", "&Controles > &Movimentação Bancária"},
        {"imControleDeChequesEmitidos", "Controle de Cheques &Emitidos", "&Controles"},
        {"imConsultaControleCheques", "Consulta de Ch&eques", "&Controles > Controle de Cheques &Recebidos"},
        {"imRelatorioControleCartao", "Rela&tório Controle Cartões", "&Controles > Controle de &Cartões"},
        {"imLctoSemApropClassFinan", "Lançamentos sem Apropriação por Classif.Finananceira",
         "&Controles > &Apropriações"},
        {"imFluxoDeCaixa", "&Fluxo Caixa", "Consultas/Relatórios"},
        {"imSaldoAreas", "Apropriação de Áreas", "Consultas/Relatórios"},
        {"imConfiguradorRelatorios", "C&onfigurador de &Relatórios", "&Gerencias"},
        {"imConfiguradorEtiquetas", "Configurador de Etiquetas", "&Gerencias"},
        {"ConfiguradordeEtiquetasGrfica1", "Padrão Gráfica", "&Gerencias > Configurador de Etiquetas"},
        {"imConfiguradorCheques", "Configurador de  &Cheques", "&Gerencias"},
        {"imConfiguradorRemesaCNAB", "Remesa", "&Gerencias > Configurador Arquivos CNAB"},
        {"imIntegracaoContabil", "Integração Contábil", "&Gerencias"},
        {"imImportaPlanoContas", "Importa Plano de Contas", "&Gerencias > Integração Contábil"},
        {"imEnvioDePagamentos", "Envio de Pagamentos", "&Gerencias > Integração com Bancos"},
        {"imLogOut", "LogOut", "&Gerencias"},
    };
    Cria(1);
    for (const Case& c : cases) {
        QAction* a = form->Item(QString::fromUtf8(c.nome));
        // Stops at a missing item, since the lines after it use the pointer.
        ASSERT_TRUE(a) << c.nome;
        EXPECT_EQ(a->objectName(), QString::fromUtf8(c.nome));
        EXPECT_EQ(a->text(), QString::fromUtf8(c.caption)) << c.nome;
        EXPECT_EQ(Caminho(a), QString::fromUtf8(c.caminho)) << c.nome;
    }
}

TEST_F(MenuPrincipal, OrdemDoInicioEDoFimDeCadaMenu) {
    struct Case {
        int menu;
        const char* primeiro;
        const char* ultimo;
    };
    const Case cases[] = {{0, "imCadEmpresas", "imSair"},
                          {1, "imCadTitulosAPagar", "imEmissoesPagar"},
                          {2, "imCadTitulosAReceber", "imEmissoesReceber"},
                          {3, "imMovimentacaoBancaria", "imApropriacoes"},
                          {4, "imFluxoDeCaixa", "imGraficoAnaliseOrcAreas"},
                          {5, "imConfiguracaoSistema", "imLogOut"}};
    Cria(1);
    for (const Case& c : cases) {
        // The menu number counts the bar's actions from 0, so 2 is "Contas a &Receber". The first
        // and last names catch an entry added outside the known ends of a menu.
        const QList<QAction*> acoes = form->MenuFinan->actions().at(c.menu)->menu()->actions();
        EXPECT_EQ(acoes.first()->objectName(), QString::fromLatin1(c.primeiro)) << c.menu;
        EXPECT_EQ(acoes.last()->objectName(), QString::fromLatin1(c.ultimo)) << c.menu;
    }
}

// A hidden item is still built and still found by name. Its visible neighbour imCadOrdemPagamento
// shows that only this one is hidden.
TEST_F(MenuPrincipal, GeraOrdemDePagamentoExisteOculto) {
    Cria(1);
    QAction* a = form->Item(u"imGeraOrdemPagamento"_s);
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->isVisible());
    EXPECT_TRUE(form->Item(u"imCadOrdemPagamento"_s)->isVisible());
}

TEST_F(MenuPrincipal, BotoesDaBarraComNomesEDicas) {
    struct Case {
        const char* nome;
        const char* dica;
    };
    const Case cases[] = {{"SBFornecedores", "Fornecedores"},
                          {"SBTitulosPagar", "Contas a Pagar"},
                          {"SBBaixaTitulosPagar", "Baixa Titulos a Pagar"},
                          {"SBClientes", "Clientes"},
                          {"SBTitulosReceber", "Contas a Receber"},
                          {"SBBaixaTitulosReceber", "Baixa Titulos a Receber"},
                          {"SBControleCheques", "Controle Cheques"},
                          {"SBControleCartoes", "Controle Cartões"},
                          {"SBMovimentoConta", "Movimentação Bancária"},
                          {"SBConciliacaoExtrato", "Conciliação do Extrato"},
                          {"SBSaldoBancario", "Saldo Bancário"},
                          {"SBExibeAlertas", "Atualiza Alertas"},
                          {"SBTrocaUsuario", "Troca Usuário"}};
    Cria(1);
    const QList<QAction*> acoes = form->ToolBar1->actions();
    // The loop below reads both lists by the same index, so a different length has to stop the
    // test here. The exact size also rules out a separator among the 13 actions.
    ASSERT_EQ(acoes.size(), int(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(acoes[int(i)]->objectName(), QString::fromLatin1(cases[i].nome));
        EXPECT_EQ(acoes[int(i)]->toolTip(), QString::fromUtf8(cases[i].dica));
        // Item and Botao are two views of one entry: the toolbar action carries the caption and
        // tip, the tool button is the widget drawn for it, and both answer to the same name.
        QToolButton* b = form->Botao(QString::fromLatin1(cases[i].nome));
        ASSERT_TRUE(b) << cases[i].nome;
        EXPECT_EQ(b->objectName(), QString::fromLatin1(cases[i].nome));
        EXPECT_EQ(b->size(), QSize(50, 50));
    }
}

TEST_F(MenuPrincipal, ItemChamaSuaAberturaComOsArgumentos) {
    struct Case {
        const char* item;
        const char* abertura;
        const char* argumentos;
    };
    // Several items share a routine and differ only in the arguments: imCreditosFornecedores and
    // imCreditosClientes both call AbreCadCreditosEntidades, one with F and the other with C. An
    // empty text means a call without arguments.
    const Case cases[] = {
        {"imCadClientes", "AbreCadClientes", "0"},
        {"imCadGrupoEmpresas", "AbreCadGrupoEmpresas", ""},
        {"imManutencaoTitulosPagar", "AbreManParcPagarReceber", "P|0"},
        {"imTitulosPagarSimplificado", "AbreCadLctoTitPagarSimplificado", "0|0"},
        {"imCadOrdemPagamento", "AbreCadOrdemPagamento", "0|0|0|0"},
        {"imDescontoDeDuplicatas", "AbreCadDescontoDuplicatas", "0"},
        {"imRelDuplicatasDescontadas", "AbreSelConDuplicatasDescontadas", ""},
        {"imCreditosFornecedores", "AbreCadCreditosEntidades", "F|0|0|0|0|0|0|0|0|0|0"},
        {"imCreditosClientes", "AbreCadCreditosEntidades", "C|0|0|0|0|0|0|0|0|0|0"},
        {"imCadBaixaTitulosReceberEmLote", "AbreSelTitulosBaixarPagarReceber", "R|1"},
        {"imExtratoFinanceiroCliente", "AbreSelConExtratoFinanceiro", "C"},
        {"imImpressaoBoletos", "AbreSelEmissaoBoletos", "0|0|0|0|0|0"},
        {"tulosVencidos1", "AbreSelEmailCobranca", "1"},
        {"tulosaVencer1", "AbreSelEmailCobranca", "0"},
        {"imLctoMvtoBancario", "AbreCadLancamentoContaCorrente", "0|0|0|0|0|0|0|0|0|0"},
        {"imTransferenciaBancaria", "AbreCadTransferenciaContaCorrente", "0|0|0|0|0|0|0|0|0"},
        {"imConsultaLotesRecebidos", "AbreConEstornoBaixaControleCartao", "1|0"},
        {"imLctoSemApropAreas", "AbreSelConLctosSemApropriacao", "2"},
        {"imCadConfigOrdemPagamentoGrafica", "AbreCadConfigFormulariosGrafica", "13|0"},
        {"imTabelaFeriados", "AbreLibCadFeriados", ""},
        {"imSobre", "MostraSobre", ""},
    };
    RegistraTodas();
    TConfigFinanMenu tudo;
    // imLctoSemApropAreas is in the table and is enabled only when the company uses areas; with
    // the default configuration it would stop the loop.
    tudo.UtilizaRateioAreas = true;
    Cria(1, tudo);
    for (const Case& c : cases) {
        chamadas.clear();
        QAction* a = form->Item(QString::fromLatin1(c.item));
        // Triggering a disabled action does nothing in Qt, so the enabling is checked first to
        // give a clear failure instead of an empty record.
        ASSERT_TRUE(a && a->isEnabled()) << c.item;
        a->trigger();
        // Exactly one call, checked with ASSERT because the next lines read element 0.
        ASSERT_EQ(chamadas.size(), 1u) << c.item;
        EXPECT_EQ(chamadas[0].Abertura, QString::fromLatin1(c.abertura)) << c.item;
        // The routine receives the menu form itself as owner.
        EXPECT_EQ(chamadas[0].Dono, form.get()) << c.item;
        EXPECT_EQ(Texto(chamadas[0].Argumentos), QString::fromLatin1(c.argumentos)) << c.item;
    }
}

// The toolbar reaches the routines by its own definitions, so the arguments are checked again
// here: SBBaixaTitulosPagar has to pass "P|0".
TEST_F(MenuPrincipal, BotaoChamaSuaAbertura) {
    struct Case {
        const char* botao;
        const char* abertura;
        const char* argumentos;
    };
    const Case cases[] = {{"SBFornecedores", "AbreCadFornecedores", "0"},
                          {"SBBaixaTitulosPagar", "AbreSelTitulosBaixarPagarReceber", "P|0"},
                          {"SBMovimentoConta", "AbreCadLancamentoContaCorrente", "0|0|0|0|0|0|0|0|0|0"},
                          {"SBSaldoBancario", "AbreSelConSaldoBancos", ""}};
    RegistraTodas();
    Cria(1);
    for (const Case& c : cases) {
        chamadas.clear();
        QToolButton* b = form->Botao(QString::fromLatin1(c.botao));
        ASSERT_TRUE(b && b->isEnabled()) << c.botao;
        b->click();
        ASSERT_EQ(chamadas.size(), 1u) << c.botao;
        EXPECT_EQ(chamadas[0].Abertura, QString::fromLatin1(c.abertura));
        EXPECT_EQ(Texto(chamadas[0].Argumentos), QString::fromLatin1(c.argumentos));
    }
}

// The argument is the company selected when the item is chosen, not a constant of the menu
// definition. With no company selected the item still works and passes 0.
TEST_F(MenuPrincipal, EmpresasAbreNaEmpresaSelecionada) {
    struct Case {
        int pkEmpresa;
        const char* argumentos;
    };
    const Case cases[] = {{17, "17"}, {0, "0"}};
    for (const Case& c : cases) {
        chamadas.clear();
        RegistraTodas();
        Cria(c.pkEmpresa);
        form->Item(u"imCadEmpresas"_s)->trigger();
        ASSERT_EQ(chamadas.size(), 1u);
        EXPECT_EQ(chamadas[0].Abertura, u"AbreCadEmpresa"_s);
        EXPECT_EQ(Texto(chamadas[0].Argumentos), QString::fromLatin1(c.argumentos));
    }
}

TEST_F(MenuPrincipal, ItemSemAberturaRegistradaFicaDesabilitado) {
    RegistraTodas();
    // Removed before the form is created, because the start-up is what looks for the routines and
    // disables the items that have none.
    RemoveAbertura(u"AbreCadFornecedores"_s);
    RemoveAbertura(u"MostraSobre"_s);
    Cria(1);
    EXPECT_FALSE(Habilitado("imCadFornecedores"));
    // A missing routine disables the item but does not hide it; the toolbar button that names the
    // same routine is disabled along with it.
    EXPECT_TRUE(form->Item(u"imCadFornecedores"_s)->isVisible());
    EXPECT_FALSE(form->Botao(u"SBFornecedores"_s)->isEnabled());
    EXPECT_FALSE(Habilitado("imSobre"));
    EXPECT_TRUE(Habilitado("imCadClientes"));
    // Nothing runs, not even through the action itself.
    chamadas.clear();
    form->Item(u"imCadFornecedores"_s)->trigger();
    EXPECT_TRUE(chamadas.empty());
    // The framework's own commands never need a registration.
    EXPECT_TRUE(Habilitado("imSair"));
    EXPECT_TRUE(form->Botao(u"SBExibeAlertas"_s)->isEnabled());
}

TEST_F(MenuPrincipal, SemEmpresaSoOsItensIndependentesDaEmpresa) {
    struct Case {
        const char* nome;
        bool habilitado;
    };
    // A submenu and its contents are judged apart: imConfiguradorEtiquetas can be opened while
    // ConfiguradordeEtiquetasGrfica1 inside it stays disabled. imTabelasOperacionais has to stay
    // open, or imCadGrupoEmpresas inside it could not be reached.
    const Case cases[] = {
        {"imCadEmpresas", true},
        {"imCadRegioes", true},
        {"imCadBancos", true},
        {"imCadAgencias", true},
        {"imSelecaoEmpresas", true},
        {"imCadGrupoEmpresas", true},
        {"imTabelasOperacionais", true},
        {"imSair", true},
        {"imConfiguradorRelatorios", true},
        {"imConfiguradorEtiquetas", true},
        {"imConfiguradorCheques", true},
        {"imTabelaFeriados", true},
        {"imLogOut", true},
        {"imConfiguradorEtiquetasTexto", false},
        {"ConfiguradordeEtiquetasGrfica1", false},
        {"imConfiguradorDeEtiquetaCodBarras", false},
        {"imCadGrupoEntidades", false},
        {"imCadClientes", false},
        {"imCadPaises", false},
        {"imTabelasGerenciais", false},
        {"imCadTitulosAPagar", false},
        {"imRelatoriosReceber", false},
        {"imLctoMvtoBancario", false},
        {"imFluxoDeCaixa", false},
        {"imConfiguracaoSistema", false},
        {"imSobre", false},
    };
    // With every routine registered, whatever is disabled below is disabled for want of a company
    // and not of a routine.
    RegistraTodas();
    Cria(0);
    for (const Case& c : cases)
        EXPECT_EQ(Habilitado(c.nome), c.habilitado) << c.nome;
    for (const TDefBotaoAtalho& d : DefinicaoBotoesAtalho()) {
        // Only the two buttons that need no company stay usable: refreshing the alerts and
        // changing the user.
        const bool esperado =
            d.Nome == u"SBExibeAlertas"_s || d.Nome == u"SBTrocaUsuario"_s;
        EXPECT_EQ(form->Botao(d.Nome)->isEnabled(), esperado) << d.Nome.toStdString();
    }
    // The top menus always open.
    for (QAction* topo : form->MenuFinan->actions())
        EXPECT_TRUE(topo->isEnabled());
}

TEST_F(MenuPrincipal, HabilitacaoPelaConfiguracaoDaEmpresa) {
    struct Case {
        const char* descricao;
        TConfigFinanMenu config;
        const char* item;
        bool habilitado;
    };
    // Each configuration turns on as little as possible, so that a row shows which option its item
    // depends on; nada leaves them all off.
    TConfigFinanMenu nada;
    TConfigFinanMenu areas;
    areas.UtilizaRateioAreas = true;
    TConfigFinanMenu classe;
    classe.UtilizaClassFinanceira = true;
    TConfigFinanMenu classeEAreas = classe;
    classeEAreas.UtilizaRateioAreas = true;
    TConfigFinanMenu classeECentro = classe;
    classeECentro.UtilizaRateioCentroCusto = true;
    TConfigFinanMenu outros;
    outros.AprovacaoTitulosPagar = true;
    outros.UsaReembolsosClientes = true;
    outros.IntegraComContabilidade = true;
    outros.UsaNotaEmpenho = true;
    outros.UsaPrevisaoClassFinanceiraXCC = true;
    // The crossed items need both of their options: imClassificacaoFinanceiraXAreas is off with
    // areas alone and off with classe alone, and on with the two together.
    // imPrevisaoOrcamentariaClassifFinanceiraXCC follows its own option only: it is off under
    // classeECentro and on under outros, which sets neither class nor cost centre.
    // imImportaPlanoContas keeps its own state even while the submenu that holds it is off.
    const Case cases[] = {
        {"sem areas", nada, "ImCadNivelAreas", false},
        {"sem areas", nada, "imCadAreas", false},
        {"sem areas", nada, "imContasAReceberPorAreas", false},
        {"sem areas", nada, "imLctoSemApropAreas", false},
        {"sem areas", nada, "imCadApropriacaoAreas", false},
        {"sem areas", nada, "imCadClientes", true},
        {"sem areas", nada, "imIntegracaoContabil", false},
        {"sem areas", nada, "imImportaPlanoContas", true},
        {"areas", areas, "ImCadNivelAreas", true},
        {"areas", areas, "imGraficoAnaliseOrcAreas", true},
        {"areas", areas, "imClassificacaoFinanceiraXAreas", false},
        {"areas", areas, "imCadClassificacaooFinanceira", false},
        {"classe", classe, "imCadClassificacaooFinanceira", true},
        {"classe", classe, "imContasAPagarPorClassificaoFinanceira", true},
        {"classe", classe, "imClassificacaoFinanceiraXAreas", false},
        {"classe", classe, "imClassificacaoFinanceiraXCentrodeCusto", false},
        {"classe", classe, "imCadCentroCusto", false},
        {"classe e areas", classeEAreas, "imClassificacaoFinanceiraXAreas", true},
        {"classe e areas", classeEAreas, "imClassificacaoFinanceiraXCentrodeCusto", false},
        {"classe e centro", classeECentro, "imClassificacaoFinanceiraXCentrodeCusto", true},
        {"classe e centro", classeECentro, "imConsultaCentroCusto", true},
        {"classe e centro", classeECentro, "imPrevisaoOrcamentariaClassifFinanceiraXCC", false},
        {"outros", outros, "imPrevisaoOrcamentariaClassifFinanceiraXCC", true},
        {"outros", outros, "imAprovacaoTitulosPagar", true},
        {"outros", outros, "imAprovacaoTitulosReceber", false},
        {"outros", outros, "imRelApuracaoReembolsos", true},
        {"outros", outros, "imIntegracaoContabil", true},
        {"outros", outros, "imNotasDeEmpenhoReceber", true},
        {"outros", outros, "imNotasDeEmpenhoPagar", true},
    };
    RegistraTodas();
    for (const Case& c : cases) {
        // Each row gets a new form, so nothing enabled for the row before can carry over.
        Cria(1, c.config);
        EXPECT_EQ(Habilitado(c.item), c.habilitado) << c.descricao << " / " << c.item;
    }
}

TEST_F(MenuPrincipal, ConfiguracaoDoSistemaReaplicaAsOpcoes) {
    RegistraTodas();
    Cria(1);
    EXPECT_FALSE(Habilitado("imCadAreas"));
    // Registered after the form exists and still used, since the choice below runs the routine now
    // held under that name. It changes the configuration as the real screen would, and the form
    // must read it again once the routine returns.
    RegistraAbertura(u"AbreCadConfigLumetra"_s, [this](QWidget*, const QVariantList&) {
        configuracao.UtilizaRateioAreas = true;
        return QVariant();
    });
    form->Item(u"imConfiguracaoSistema"_s)->trigger();
    EXPECT_TRUE(Habilitado("imCadAreas"));
}

TEST_F(MenuPrincipal, DireitosDoUsuarioDesabilitamEOcultam) {
    struct Case {
        const char* nome;
        bool habilitado;
        bool visivel;
    };
    RegistraTodas();
    // The two flags are enabled and visible, in that order. An entry concerns the component it
    // names and nothing else: denying SBFornecedores leaves imCadFornecedores usable although both
    // open the same register.
    const QList<TDireitoComponente> direitosUsuario{
        {u"imCadClientes"_s, false, true},
        {u"imcadbancos"_s, true, false}, // names are matched without regard to case
        {u"SBFornecedores"_s, false, false},
        {u"imRelatoriosPagar"_s, false, true},
        {u"imCadEmpresas"_s, false, true},
    };
    Cria(1, {}, direitosUsuario);
    ASSERT_FALSE(leiturasDireitos.isEmpty());
    // System 3, user 5 and the name of the form whose components are being restricted.
    EXPECT_EQ(leiturasDireitos.last(), u"3|5|FMenuPrincipalLumetra"_s);
    // imCadEmpresas is usable even without a company, yet the user's right still disables it. The
    // last two rows have no entry in the list and keep their normal state.
    const Case cases[] = {{"imCadClientes", false, true},   {"imCadBancos", true, false},
                          {"SBFornecedores", false, false}, {"imRelatoriosPagar", false, true},
                          {"imCadEmpresas", false, true},   {"imCadFornecedores", true, true},
                          {"SBClientes", true, true}};
    for (const Case& c : cases) {
        QAction* a = form->Item(QString::fromLatin1(c.nome));
        ASSERT_TRUE(a) << c.nome;
        EXPECT_EQ(a->isVisible(), c.visivel) << c.nome;
        // A hidden item cannot be chosen whatever its enabling.
        if (c.visivel) {
            EXPECT_EQ(a->isEnabled(), c.habilitado) << c.nome;
        }
    }
}

// Choosing a company enables the whole menu again; the user's rights must still hold after it.
TEST_F(MenuPrincipal, SelecaoDeEmpresaMantemOsDireitos) {
    RegistraTodas();
    // Acts as a successful selection does: it writes the new company to Ambiente and returns its
    // key. The form has to take the company from Ambiente afterwards.
    RegistraAbertura(u"SelecionaEmpresa"_s, [this](QWidget*, const QVariantList& args) {
        chamadas.push_back({u"SelecionaEmpresa"_s, nullptr, args});
        Ambiente->PkEmpresa = 2;
        Ambiente->CodigoEmpresa = 12;
        Ambiente->NomeReduzEmpresa = u"FILIAL"_s;
        return QVariant(2);
    });
    Cria(0, {}, {{u"imCadClientes"_s, false, true}});
    EXPECT_FALSE(Habilitado("imCadClientes"));
    // Disabled here for want of a company. The right names only imCadClientes, which is why this
    // button comes back after the selection and the item does not.
    EXPECT_FALSE(form->Botao(u"SBClientes"_s)->isEnabled());
    form->Item(u"imSelecaoEmpresas"_s)->trigger();
    ASSERT_EQ(chamadas.size(), 1u);
    EXPECT_EQ(Texto(chamadas[0].Argumentos), u"false"_s);
    EXPECT_FALSE(Habilitado("imCadClientes"));
    EXPECT_TRUE(Habilitado("imCadFornecedores"));
    EXPECT_TRUE(form->Botao(u"SBClientes"_s)->isEnabled());
    // The code is shown with four digits: 12 becomes 0012.
    EXPECT_EQ(form->CvStatusBar->Empresa(), u"0012-FILIAL"_s);
}

// An item that opens a form the user may not open cannot be chosen, with or without a company
// (also among the items kept usable without one); the other items are as before.
TEST_F(MenuPrincipal, ItemDeFormSemDireitoDeAcessoDesabilitado) {
    RegistraTodas();
    // The last argument ties the routine to the form it opens, and the access right is asked for
    // that name. The registrations made by RegistraTodas give no form, so imCadClientes is not
    // affected by these rights.
    RegistraAbertura(
        u"AbreCadRegiao"_s, [](QWidget*, const QVariantList&) { return QVariant(0); }, u"CadRegiao"_s);
    RegistraAbertura(
        u"AbreCadPaises"_s, [](QWidget*, const QVariantList&) { return QVariant(0); }, u"CadPaises"_s);
    RegistraAbertura(
        u"AbreCadBancos"_s, [](QWidget*, const QVariantList&) { return QVariant(0); }, u"CadBancos"_s);
    // user 5 may open the countries and the banks, not the regions; user 9 may open everything
    acessoForm = [](int usuario, const QString& nomeForm) {
        // This has to be set before Cria, which installs the access hook only when it finds a
        // function here.
        return usuario == 9 || nomeForm != u"CadRegiao"_s;
    };
    struct Caso {
        int pkEmpresa;
        const char* item;
        bool habilitado;
    };
    // Regions and banks are both usable without a company, so with key 0 it is the access right
    // alone that separates them. Countries is off with key 0 for want of a company, not of a
    // right.
    const Caso casos[] = {
        {0, "imCadRegioes", false}, {0, "imCadBancos", true}, {0, "imCadPaises", false}, // no company
        {1, "imCadRegioes", false}, {1, "imCadBancos", true}, {1, "imCadPaises", true},
        {1, "imCadClientes", true},
    };
    for (const Caso& c : casos) {
        // Cleared before each new form, so the counts below cover a single start-up.
        leiturasAcesso.clear();
        Cria(c.pkEmpresa);
        EXPECT_EQ(Habilitado(c.item), c.habilitado) << c.pkEmpresa << " " << c.item;
        // each form's right read once per pass, and only for the items still usable
        EXPECT_EQ(leiturasAcesso.count(u"3|5|CadRegiao"_s), 1);
        // Without a company the countries item is already disabled and its right is not asked;
        // with one it is asked.
        EXPECT_EQ(leiturasAcesso.contains(u"3|5|CadPaises"_s), c.pkEmpresa != 0);
    }
    // another user with the right: the item comes back
    RegistraAbertura(u"AbreLoginSistema"_s, [](QWidget*, const QVariantList&) {
        Ambiente->PkUsuario = 9;
        return QVariant(true);
    });
    // The form is the one left by the last case, with company 1. The login changes the user to 9,
    // so the rights have to be asked again under that key.
    form->Item(u"imLogOut"_s)->trigger();
    EXPECT_TRUE(Habilitado("imCadRegioes"));
}

TEST_F(MenuPrincipal, TrocaDeUsuarioRestauraEReaplicaDireitos) {
    RegistraTodas();
    Cria(1, {}, {{u"imCadClientes"_s, false, false}});
    EXPECT_FALSE(form->Item(u"imCadClientes"_s)->isVisible());
    // The form exists already. The hook reads this member at each call, so the new list is the one
    // found after the change of user.
    direitos = {{u"imCadFornecedores"_s, false, true}};
    RegistraAbertura(u"AbreLoginSistema"_s, [this](QWidget* dono, const QVariantList& args) {
        chamadas.push_back({u"AbreLoginSistema"_s, dono, args});
        Ambiente->PkUsuario = 9;
        Ambiente->NomeUsuario = u"JOSE"_s;
        return QVariant(true);
    });
    chamadas.clear();
    form->Item(u"imLogOut"_s)->trigger();
    ASSERT_EQ(chamadas.size(), 1u);
    EXPECT_EQ(Texto(chamadas[0].Argumentos), u"false"_s);
    // The first user's restrictions must be undone before the second user's are applied; otherwise
    // this item would stay hidden for a user who has no entry against it.
    EXPECT_TRUE(form->Item(u"imCadClientes"_s)->isVisible());
    EXPECT_TRUE(Habilitado("imCadClientes"));
    EXPECT_FALSE(Habilitado("imCadFornecedores"));
    // The rights are read for user 9, so the form must take the user from Ambiente after the login
    // and not keep the earlier key.
    EXPECT_EQ(leiturasDireitos.last(), u"3|9|FMenuPrincipalLumetra"_s);
    EXPECT_EQ(form->CvStatusBar->Usuario(), u"JOSE"_s);
    // A completed change of user asks nothing and reports nothing.
    EXPECT_TRUE(mensagens.empty());
}

TEST_F(MenuPrincipal, LoginCanceladoNaTrocaEncerraSemPerguntar) {
    RegistraTodas();
    RegistraAbertura(u"AbreLoginSistema"_s,
                     [](QWidget*, const QVariantList&) { return QVariant(false); });
    // A login that answers false closes the program. FechaSemConfirmar has to be set before the
    // close, or the question about leaving would be asked and recorded in mensagens.
    Cria(1);
    form->show();
    form->Botao(u"SBTrocaUsuario"_s)->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(form->FechaSemConfirmar);
    EXPECT_TRUE(mensagens.empty());
}

TEST_F(MenuPrincipal, SemRotinaDeLoginTrocaDeUsuarioIndisponivel) {
    // Nothing is registered in this test, so there is no login routine to call.
    Cria(1);
    EXPECT_FALSE(Habilitado("imLogOut"));
    EXPECT_FALSE(form->Botao(u"SBTrocaUsuario"_s)->isEnabled());
    form->show();
    // Called directly, past the disabled item. Having no login routine is not the same as a
    // cancelled login: the form stays open.
    form->ExecutaTrocaUsuario();
    EXPECT_TRUE(form->isVisible());
}

TEST_F(MenuPrincipal, PerguntaAoSair) {
    struct Case {
        const char* como;
        int resposta;
        bool fecha;
    };
    const Case cases[] = {{"Sim pelo menu", 6, true},
                          {"Não pelo menu", 7, false},
                          {"Esc e Sim", 6, true},
                          {"Esc e Não", 7, false}};
    for (const Case& c : cases) {
        mensagens.clear();
        respostaConfirmacao = c.resposta;
        Cria(1);
        // The form is shown because closing is observed through isVisible, which would be false
        // from the start on a form never shown.
        form->show();
        if (QString::fromUtf8(c.como).startsWith(u"Esc"_s))
            QTest::keyClick(form.get(), Qt::Key_Escape);
        else
            form->Item(u"imSair"_s)->trigger();
        // One question and no more: a choice that asked twice, or closed without asking, fails
        // here before the text is read.
        ASSERT_EQ(mensagens.size(), 1u) << c.como;
        EXPECT_EQ(mensagens[0], u"Deseja Abandonar o Sistema ?"_s);
        EXPECT_EQ(form->isVisible(), !c.fecha) << c.como;
    }
}

// After a menu command the menu bar keeps the keyboard (nothing else on the form takes it): Esc
// there still asks whether to leave, and Não keeps the program.
TEST_F(MenuPrincipal, EscNaBarraDeMenuDepoisDeUmComandoPerguntaAoSair) {
    // Não comes first and Sim second, each with a new form, so one run covers both the form that
    // stays and the form that closes.
    for (const int resposta : {7, 6}) {
        mensagens.clear();
        respostaConfirmacao = resposta;
        Cria(1);
        form->show();
        form->MenuFinan->setFocus();
        // The key is sent to the menu bar itself and not to the form, so the bar has to let it
        // through to the question or handle it.
        QTest::keyClick(form->MenuFinan, Qt::Key_Escape);
        ASSERT_EQ(mensagens.size(), 1u) << resposta;
        EXPECT_EQ(mensagens[0], u"Deseja Abandonar o Sistema ?"_s);
        EXPECT_EQ(form->isVisible(), resposta == 7);
    }
}

TEST_F(MenuPrincipal, InicializacaoQueFalhaFechaSemPerguntar) {
    form = std::make_unique<TFMenuPrincipalLumetra>();
    int execucoes = 0;
    // Takes the place of the normal start-up and reports failure. The counter is captured by
    // reference and outlives the wait below, during which the call is made.
    form->InicializaSistema = [&](TFMenuPrincipalLumetra* f) {
        EXPECT_EQ(f, form.get());
        ++execucoes;
        return false;
    };
    form->show();
    // Gives the event loop time to run the start-up that follows the first show and the close that
    // comes after its failure.
    QTest::qWait(20);
    EXPECT_EQ(execucoes, 1);
    EXPECT_FALSE(form->isVisible());
    // A failed start-up closes the form without the question about leaving, which would make no
    // sense before the menu is usable.
    EXPECT_TRUE(mensagens.empty());
}

TEST_F(MenuPrincipal, InicializacaoBemSucedidaHabilitaOMenu) {
    RegistraTodas();
    form = std::make_unique<TFMenuPrincipalLumetra>();
    form->InicializaSistema = [](TFMenuPrincipalLumetra*) {
        Ambiente->PkEmpresa = 3;
        return true;
    };
    // Before the start-up an item is enabled as built; the state that depends on the company and
    // its options comes only from the start-up.
    EXPECT_TRUE(form->Item(u"imCadClientes"_s)->isEnabled()); // nothing applied yet
    form->show();
    QTest::qWait(20);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->Item(u"imCadClientes"_s)->isEnabled());
    // No configuration hook is set here, so the options of the company count as off and the areas
    // item ends up disabled.
    EXPECT_FALSE(form->Item(u"imCadAreas"_s)->isEnabled());
    // Shown again (restored from the task bar): the start-up does not run twice.
    int segunda = 0;
    // A second start-up would raise the counter. Hiding and showing the form again must leave it
    // at 0.
    form->InicializaSistema = [&](TFMenuPrincipalLumetra*) { return ++segunda > 0; };
    form->hide();
    form->show();
    QTest::qWait(20);
    EXPECT_EQ(segunda, 0);
}

TEST_F(MenuPrincipal, SistemaTerminandoNaoInicializa) {
    Ambiente->Terminando = true;
    form = std::make_unique<TFMenuPrincipalLumetra>();
    bool chamou = false;
    // The assignment is also the result: a start-up that did run would both be noticed and count
    // as successful.
    form->InicializaSistema = [&](TFMenuPrincipalLumetra*) { return chamou = true; };
    form->ExecutaInicializacao();
    EXPECT_FALSE(chamou);
}

// The server's queries right after the login fail (its reading user missing): each failure is
// told and the menu comes up all the same, instead of the program ending.
TEST_F(MenuPrincipal, ConsultasQueFalhamDepoisDoLoginViramMensagens) {
    Ambiente->PkEmpresa = 1;
    form = std::make_unique<TFMenuPrincipalLumetra>();
    // The return type is written out because the body only throws; the lambda would otherwise
    // return void and not fit the hook.
    form->Dados.AtualizaConfigFinan = []() -> TConfigFinanMenu {
        throw Exception(u"Consulta recusada: usuário de leitura inexistente."_s);
    };
    form->Dados.AbreAlertas = [](TClientDataSet&, int, int) { throw Exception(u"Alertas indisponíveis."_s); };
    EXPECT_NO_THROW(form->ExecutaInicializacao());
    // The second message shows that the start-up went on after the first failure, and the order
    // that the configuration is read before the alerts.
    EXPECT_EQ(mensagens, (std::vector<QString>{u"Consulta recusada: usuário de leitura inexistente."_s,
                                               u"Alertas indisponíveis."_s}));
}

TEST_F(MenuPrincipal, ErroDaAberturaViraMensagem) {
    RegistraTodas();
    // Replaces the recording routine with one that throws. The exception has to be caught by the
    // form, since letting it pass through the action's signal would end the program.
    RegistraAbertura(u"AbreCadBancos"_s, [](QWidget*, const QVariantList&) -> QVariant {
        throw Exception(u"Tela:CadBancos não cadastrada..."_s);
    });
    Cria(1);
    form->show();
    form->Item(u"imCadBancos"_s)->trigger();
    ASSERT_EQ(mensagens.size(), 1u);
    EXPECT_EQ(mensagens[0], u"Tela:CadBancos não cadastrada..."_s);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(MenuPrincipal, GrupoDeEmpresasRecarregaAEmpresa) {
    RegistraTodas();
    Cria(1);
    int recargas = 0;
    // Set after the start-up, so that only the reload caused by the choice is counted.
    form->Dados.CarregaDadosEmpresa = [&] { ++recargas; };
    chamadas.clear();
    form->Item(u"imCadGrupoEmpresas"_s)->trigger();
    ASSERT_EQ(chamadas.size(), 1u);
    EXPECT_EQ(chamadas[0].Abertura, u"AbreCadGrupoEmpresas"_s);
    EXPECT_EQ(recargas, 1);
}

TEST_F(MenuPrincipal, SelecaoCanceladaAtualizaTudoMesmoAssim) {
    RegistraTodas();
    // 0 is the answer of a cancelled selection; it replaces the routine registered by
    // RegistraTodas under the same name.
    Registra(u"SelecionaEmpresa"_s, 0); // Cancela
    TConfigFinanMenu areas;
    areas.UtilizaRateioAreas = true;
    Cria(1);
    EXPECT_FALSE(Habilitado("imCadAreas"));
    // Changed with no refresh yet, so the areas item can become enabled only if the form reads the
    // configuration again after the cancelled selection.
    configuracao = areas; // the configuration changed meanwhile
    form->Item(u"imSelecaoEmpresas"_s)->trigger();
    EXPECT_EQ(Ambiente->PkEmpresa, 1);
    EXPECT_TRUE(Habilitado("imCadAreas"));
}

TEST_F(MenuPrincipal, ItemMostraARotinaQueChama) {
    Cria(1);
    // Item also finds the toolbar actions, as the last check shows. The routine and its arguments
    // are kept as properties of each action and can be read even with nothing registered, as here.
    QAction* a = form->Item(u"imRetornoDeCobranca"_s);
    EXPECT_EQ(a->property("Abertura").toString(), u"AbreRetornoCNAB"_s);
    EXPECT_EQ(Texto(a->property("Argumentos").toList()), u"0|0"_s);
    EXPECT_EQ(form->Item(u"SBConciliacaoExtrato"_s)->property("Abertura").toString(),
              u"AbreConciliacaoExtratoBancario"_s);
}

// Alerts --------------------------------------------------------------------------------------

struct Alerta {
    int empresa;
    int alerta;
    const char* texto;
};

// Fills a dataset with one record per alert, in the order given. No field is defined here, so the
// dataset must arrive with its fields already known.
void PreencheAlertas(TClientDataSet& cds, const std::vector<Alerta>& alertas) {
    cds.CreateDataSet();
    for (const Alerta& a : alertas) {
        cds.Append();
        cds.FieldByName(u"IFK_EMPRESAS")->SetAsInteger(a.empresa);
        cds.FieldByName(u"SNOMEEMPRESA")->SetAsString(u"EMPRESA %1"_s.arg(a.empresa));
        cds.FieldByName(u"IPKALERTA")->SetAsInteger(a.alerta);
        cds.FieldByName(u"SALERTA")->SetAsString(QString::fromUtf8(a.texto));
        cds.Post();
    }
    // Appending leaves the cursor on the last record; this puts it back on the first, so a reader
    // starts from the top.
    cds.First();
}

TEST_F(MenuPrincipal, SeparadoresSaoSeparadoresDeVerdade) {
    Cria(1);
    int separadores = 0;
    for (const TDefItemMenu& d : DefinicaoMenuPrincipal()) {
        // The definitions mark a separator by the caption "-"; the other entries are not of
        // interest here.
        if (d.Caption != u"-"_s) continue;
        QAction* a = form->Item(d.Nome);
        ASSERT_TRUE(a) << d.Nome.toStdString();
        EXPECT_TRUE(a->isSeparator()) << d.Nome.toStdString();
        EXPECT_TRUE(a->text().isEmpty()) << d.Nome.toStdString(); // no stray "-" drawn in the menu
        ++separadores;
    }
    // Without this the test would pass if no definition carried that caption, since the loop would
    // then check nothing.
    EXPECT_GT(separadores, 0);
    QMenu* manutencao = form->MenuFinan->actions().at(0)->menu();
    manutencao->popup(QPoint(0, 0));
    // The picture is written for a person to look at. Only the saving is checked, not what the
    // menu looks like.
    EXPECT_TRUE(manutencao->grab().save(
        QDir(QString::fromUtf8(LUMETRA_BINARY_DIR)).filePath(u"MenuManutencaoArquivos.png"_s), "PNG"));
    manutencao->hide();
}

TEST_F(MenuPrincipal, EmailDeSuportePeloComponenteDeEmail) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString saida = dir.filePath(u"argumentos.txt"_s);
    const QString programa = dir.filePath(u"xdg-email-falso"_s);
    {
        // The inner block closes the file before it is run, so the script is complete on disk by
        // then; Linux also refuses to execute a file that is still open for writing.
        QFile f(programa);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script writes its arguments one per line to a temporary name and then renames it.
        // The rename is a single step, so the final name appears only when the text is complete
        // and the wait below cannot read half of it.
        f.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + QFile::encodeName(saida) +
                ".tmp\"\nmv \"" + QFile::encodeName(saida) + ".tmp\" \"" + QFile::encodeName(saida) + "\"\n");
    }
    // A newly written file is not executable; without this the mail component could not start the
    // script.
    QFile::setPermissions(programa, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    DefineProgramaEmailDesktop(programa);
    // The mail component is shared, so the form must clear what an earlier message left in it; a
    // copy address kept here would be sent along with the support message.
    PegaMail()->CC = QStringList{u"antigo@exemplo.com"_s}; // left from an earlier message
    Cria(1);
    auto* link = form->findChild<QLabel*>(u"lblEmailSuporte"_s);
    ASSERT_TRUE(link);
    emit link->linkActivated(u"mailto"_s);
    EXPECT_EQ(PegaMail()->Para, QStringList{u"suporte@corvane.com.br"_s});
    EXPECT_TRUE(PegaMail()->CC.isEmpty());
    EXPECT_EQ(PegaMail()->Assunto, u"Atendimento"_s);
    QElapsedTimer t;
    t.start();
    // The script runs as a separate process, so its result can come after the signal has returned.
    // The wait ends as soon as the file exists and gives up after 120000 ms.
    while (!QFile::exists(saida) && t.elapsed() < 120000)
        QThread::msleep(10);
    QFile f(saida);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The text ends in a newline; skipping empty parts keeps that from adding an empty last
    // argument.
    const QStringList args = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(args.isEmpty());
    EXPECT_EQ(args.last(), u"mailto:suporte@corvane.com.br?subject=Atendimento"_s);
    // The program name is a setting of the whole process, so it is put back for the tests that
    // follow.
    DefineProgramaEmailDesktop(u"xdg-email"_s);
}

class Alertas : public MenuPrincipal {
protected:
    // Builds the form through its first show rather than by calling the start-up directly, because
    // the tests of the grid need a window that is visible and laid out. The alerts are the only
    // hook set, so the configuration and the rights keep their defaults.
    void CriaComAlertas(int pkEmpresa, std::vector<Alerta> alertas, QSize tamanho = QSize(1000, 720)) {
        Ambiente->PkEmpresa = pkEmpresa;
        linhas = std::move(alertas);
        form = std::make_unique<TFMenuPrincipalLumetra>();
        form->Dados.AbreAlertas = [this](TClientDataSet& cds, int sistema, int usuario) {
            // Keeps only the parameters of the latest reading.
            parametros = u"%1|%2"_s.arg(sistema).arg(usuario);
            // Reads the member at each call, so a test can replace linhas and have the next
            // refresh show the new alerts.
            PreencheAlertas(cds, linhas);
        };
        form->resize(tamanho);
        form->show();
        QTest::qWait(20); // the first show runs the start-up, which reads the alerts
    }
    std::vector<Alerta> linhas;
    QString parametros;
};

TEST_F(Alertas, GradeSoComAlertasEAlturaPelasLinhas) {
    struct Case {
        int linhas;
        bool visivel;
        int altura; // trunc((linhas + 1) * 16.5) + 20
    };
    // The added 1 is a row beyond the alerts themselves. One alert gives 2 * 16.5 = 33, plus 20 is
    // 53; two give 49.5, cut to 49, plus 20 is 69; seven give 132 plus 20, which is 152.
    const Case cases[] = {{0, false, 0}, {1, true, 53}, {2, true, 69}, {7, true, 152}};
    for (const Case& c : cases) {
        CriaComAlertas(1,
                       std::vector<Alerta>(size_t(c.linhas), Alerta{1, 4, "Títulos a pagar vencendo hoje"}));
        // The alerts are read with system key 2 although Ambiente holds 3; only the user comes
        // from the environment.
        EXPECT_EQ(parametros, u"2|5"_s) << "system key 2, the logged user";
        EXPECT_EQ(form->DBGAlertasSistema->isVisible(), c.visivel) << c.linhas;
        // With no alerts the grid is hidden and its height means nothing, so it is not compared.
        if (c.visivel) {
            EXPECT_EQ(form->DBGAlertasSistema->height(), c.altura) << c.linhas;
        }
    }
}

TEST_F(Alertas, GradeNaoPassaDoLogo) {
    // By the height rule 30 alerts would want trunc(31 * 16.5) + 20 = 531, more than this window
    // of 420 has, so the height has to be cut.
    CriaComAlertas(1, std::vector<Alerta>(30, Alerta{1, 4, "Alerta"}), QSize(800, 420));
    ASSERT_TRUE(form->DBGAlertasSistema->isVisible());
    // Both tops are brought to the coordinates of the central widget before they are subtracted,
    // as the logo and the grid may have different parents.
    const int topoLogo = form->imgLogo->mapTo(form->centralWidget(), QPoint(0, 0)).y();
    const int topoGrade = form->DBGAlertasSistema->mapTo(form->centralWidget(), QPoint(0, 0)).y();
    EXPECT_LT(form->DBGAlertasSistema->height(), 515);
    EXPECT_LE(form->DBGAlertasSistema->height(), topoLogo - topoGrade);
}

TEST_F(Alertas, BotaoEReloginhoReleemOsAlertas) {
    CriaComAlertas(1, {});
    EXPECT_FALSE(form->DBGAlertasSistema->isVisible());
    // 300000 ms, so the alerts are read again every five minutes while the form is open.
    EXPECT_EQ(form->TmAlertasSistema->interval(), 300000);
    EXPECT_TRUE(form->TmAlertasSistema->isActive());
    // The hook gives these rows at the next reading, which the button causes at once, without
    // waiting for the timer.
    linhas = {{1, 5, "Títulos vencidos"}};
    form->Botao(u"SBExibeAlertas"_s)->click();
    EXPECT_TRUE(form->DBGAlertasSistema->isVisible());
}

TEST_F(Alertas, DuploCliqueAbreAConsultaDoAlerta) {
    // Today as a day number, in the form the routines receive their dates. It is read once, before
    // the loop, and compared with what the form works out later.
    const QString hoje = QString::number(Date());
    const QString vazia = u"0"_s;
    struct Case {
        int empresaAlerta;
        int alerta;
        const char* abertura; // empty: nothing opens
        QString argumentos;
        const char* mensagem;
    };
    // Alert 4 asks for titles due from today to today, so the date fills both ends; alert 5 passes
    // 0 for both and sets the next flag to S instead. The last two rows open nothing: one alert
    // belongs to another program, the other to a company that is not the selected one.
    const Case cases[] = {
        {1, 4, "AbreConTitulosPagarReceber",
         u"P|N|0|0|0|0|%1|%1|N|S|N|0|0|0|0|0|1|0|0|0|0"_s.arg(hoje), ""},
        {1, 5, "AbreConTitulosPagarReceber", u"P|N|0|0|0|0|0|0|S|N|N|0|0|0|0|0|1|0|0|0|0"_s, ""},
        {1, 7, "AbreConControleCheques", u"0|1|999999999|1|9999|1|999|0|0|%1|%1"_s.arg(hoje),
         ""},
        {1, 9, "", {}, "Alerta só pode ser acessado pelo CorvaneEmpresarial."},
        {2, 4, "", {}, "Alerta não refere-se a Empresa selecionada."},
    };
    for (const Case& c : cases) {
        RegistraTodas();
        Registra(u"AbreConTitulosPagarReceber"_s);
        Registra(u"AbreConControleCheques"_s);
        // The first record is there to be passed over: a form that always used the first record
        // would open the wrong alert.
        CriaComAlertas(1, {{1, 1, "Outro"}, {c.empresaAlerta, c.alerta, "Alerta"}});
        chamadas.clear();
        mensagens.clear();
        // The alert opened is the one at the dataset's cursor, so the cursor is moved to the
        // record under test.
        form->cdsAlertasSistema().Last();
        form->AbreAlertaSelecionado();
        // A case with an empty routine name expects one message and no call; the others expect one
        // call and no message.
        if (*c.abertura) {
            ASSERT_EQ(chamadas.size(), 1u) << c.alerta;
            EXPECT_EQ(chamadas[0].Abertura, QString::fromLatin1(c.abertura));
            EXPECT_EQ(Texto(chamadas[0].Argumentos), c.argumentos) << c.alerta;
            EXPECT_TRUE(mensagens.empty());
        } else {
            EXPECT_TRUE(chamadas.empty());
            ASSERT_EQ(mensagens.size(), 1u);
            EXPECT_EQ(mensagens[0], QString::fromUtf8(c.mensagem));
        }
    }
}

TEST_F(Alertas, DuploCliqueNaLinhaDaGrade) {
    RegistraTodas();
    Registra(u"AbreConControleCheques"_s);
    CriaComAlertas(1, {{1, 9, "Outro"}, {1, 7, "Cheques para depósito hoje"}});
    chamadas.clear();
    mensagens.clear();
    // Row 1 is the second record, the cheques alert. The first is alert 9, which only gives a
    // message, so a handler that ignored the row clicked would be caught.
    const QModelIndex segunda = form->DBGAlertasSistema->model()->index(1, 0);
    // Emitting the signal does not move the grid's selection as a real click would, so the row has
    // to be taken from the index passed.
    emit form->DBGAlertasSistema->doubleClicked(segunda);
    ASSERT_EQ(chamadas.size(), 1u);
    EXPECT_EQ(chamadas[0].Abertura, u"AbreConControleCheques"_s);
    EXPECT_TRUE(mensagens.empty());
}

TEST_F(Alertas, LogoDaEmpresaOuOPadrao) {
    struct Case {
        int pkImagem;
        bool imagemExiste;
        bool logoDaEmpresa;
    };
    // With key 0 the picture is not asked for at all, which pedida shows by staying at -1. With
    // key 8 it is asked for, and when there is none the default logo is used.
    const Case cases[] = {{0, true, false}, {8, true, true}, {8, false, false}};
    for (const Case& c : cases) {
        Ambiente->PkImagemEmpresa = c.pkImagem;
        int pedida = -1;
        form = std::make_unique<TFMenuPrincipalLumetra>();
        form->Dados.CarregaImagemEmpresa = [&](int pk) -> std::optional<QPixmap> {
            pedida = pk;
            if (!c.imagemExiste) return std::nullopt;
            QPixmap p(40, 20);
            p.fill(Qt::red);
            return p;
        };
        // The logo is chosen during the start-up, so the form does not need to be shown to check
        // it.
        form->ExecutaInicializacao();
        const QImage logo = form->imgLogo->pixmap().toImage();
        // The centre is tested because the picture may be scaled to fit the label: a plain red
        // picture stays red there whatever its final size.
        const bool vermelho = logo.pixelColor(logo.width() / 2, logo.height() / 2) == QColor(Qt::red);
        EXPECT_EQ(vermelho, c.logoDaEmpresa) << c.pkImagem;
        EXPECT_EQ(pedida, c.pkImagem == 0 ? -1 : c.pkImagem);
    }
}

TEST_F(Alertas, ImagemDaJanelaPrincipal) {
    RegistraTodas();
    Ambiente->CodigoEmpresa = 1;
    Ambiente->NomeReduzEmpresa = u"MATRIZ"_s;
    CriaComAlertas(1,
                   {{1, 4, "Existem títulos a pagar vencendo hoje."},
                    {1, 5, "Existem títulos a pagar vencidos."},
                    {1, 7, "Existem cheques para depósito hoje."}},
                   QSize(1024, 640));
    // Draws the window with three alerts of the selected company. The picture is saved in the
    // build folder to be looked at; only its existence and the saving are checked.
    const QPixmap imagem = form->grab();
    EXPECT_FALSE(imagem.isNull());
    const QString arquivo =
        QDir(QString::fromUtf8(LUMETRA_BINARY_DIR)).filePath(u"MenuPrincipalLumetra.png"_s);
    EXPECT_TRUE(imagem.save(arquivo, "PNG")) << arquivo.toStdString();
}

} // namespace
