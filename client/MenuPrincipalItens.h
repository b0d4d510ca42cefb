#pragma once
// The main menu and the shortcut buttons as data: every item in menu order with its name (rights
// are keyed by it), its caption with the accelerator marks, and the opening procedure it calls
// with its arguments. The main form builds its menu from this table; nothing here needs widgets.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <cstdint>
#include <vector>

enum class TTipoItemMenu : uint8_t {
    Menu,       // a top menu of the bar; the rows below belong to it
    Submenu,    // an item that opens a submenu; the rows below belong to it until FimSubmenu
    FimSubmenu, // not an item: closes the last submenu
    Separador,
    Comando
};

// What an item does beyond calling its opening procedure.
enum class TAcaoMenu : uint8_t {
    Abertura,            // the opening procedure with the arguments of the table
    CadEmpresa,          // the company form on the selected company
    SelecaoEmpresa,      // company selection, then status bar, menus, buttons and logo again
    GrupoEmpresas,       // the company-group form, then the company row is read again
    ConfiguracaoSistema, // the configuration form, then the configuration-dependent items again
    Sair,                // closes the main form (with the exit question)
    TrocaUsuario,        // log out and log in again
    AtualizaAlertas      // reads the alerts again
};

struct TDefItemMenu {
    TTipoItemMenu Tipo = TTipoItemMenu::Comando;
    QString Nome;
    QString Caption;
    // The routine the item needs; empty for the main form's own commands (always available).
    QString Abertura;
    QVariantList Argumentos;
    TAcaoMenu Acao = TAcaoMenu::Abertura;
    bool Oculto = false;
};

struct TDefBotaoAtalho {
    QString Nome;
    QString Hint;
    QString Abertura;
    QVariantList Argumentos;
    TAcaoMenu Acao = TAcaoMenu::Abertura;
    // Shortcut buttons that open company data are usable only with a company selected.
    bool DependeEmpresa = true;
};

// The rows of the menu bar "MenuFinan" in menu order (FimSubmenu rows included).
const std::vector<TDefItemMenu>& DefinicaoMenuPrincipal();
// The toolbar, left to right.
const std::vector<TDefBotaoAtalho>& DefinicaoBotoesAtalho();

// The menu path of an item as the user reads it ("Contas a Pagar > Consultas > Títulos a Pagar"):
// the captions from the menu bar down, without their accelerator marks. Empty for a row that is
// no item of the menu.
QString CaminhoItemMenu(const QString& NomeItem);

// A form of the list of forms and the menu paths of the items that check its access right (in
// menu order): what a user must be granted for an item to be enabled. Hidden items are left out.
struct TCaminhosForm {
    QString Form;
    QStringList Caminhos;
};
QList<TCaminhosForm> CaminhosMenuDosForms();

// The routines of the framework that some commands need before they can run.
inline constexpr const char* NomeSelecionaEmpresa = "SelecionaEmpresa";
inline constexpr const char* NomeAbreLoginSistema = "AbreLoginSistema";
inline constexpr const char* NomeMostraSobre = "MostraSobre";
