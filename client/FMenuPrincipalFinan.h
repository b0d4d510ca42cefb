#pragma once
// The client's main window: the menu "MenuFinan", the shortcut toolbar, the system alerts, the
// company logo and the status bar. Its first show runs the start-up; afterwards it enables the
// menu from the company's financial configuration and the user's component rights, keeps the
// alerts current and handles log-out, switching user and leaving the program.
#include "client/LibDadosMenuPrincipal.h"
#include "client/MenuPrincipalItens.h"

#include <QHash>
#include <QMainWindow>
#include <QPixmap>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenuBar;
class QTimer;
class QToolBar;
class QToolButton;
class TClientDataSet;
class TCvDbGrid;
class TCvStatusBar;
class TDataSource;

class TFMenuPrincipalLumetra : public QMainWindow {
    Q_OBJECT
public:
    explicit TFMenuPrincipalLumetra(QWidget* parent = nullptr);
    ~TFMenuPrincipalLumetra() override;

    // The start-up routine that the first show runs; true when a user logged in. Left empty, the
    // form comes up with whoever the environment already holds.
    std::function<bool(TFMenuPrincipalLumetra* Sender)> InicializaSistema;
    // Where the configuration, the rights, the alerts and the logo come from.
    TFonteDadosMenuPrincipal Dados;
    // Set before the form closes itself (failed start-up, cancelled login): no exit question.
    bool FechaSemConfirmar = false;

    QMenuBar* MenuFinan = nullptr;
    QToolBar* ToolBar1 = nullptr;
    TCvStatusBar* CvStatusBar = nullptr;
    TCvDbGrid* DBGAlertasSistema = nullptr;
    QLabel* imgLogo = nullptr;
    QTimer* TmAlertasSistema = nullptr;
    TDataSource* dsAlertasSistema = nullptr;
    TClientDataSet& cdsAlertasSistema() const { return *cdsAlertas_; }

    // A menu item (submenus and separators included) or a shortcut button's action, by its name
    // (any case); null when there is none.
    QAction* Item(const QString& Nome) const;
    QToolButton* Botao(const QString& Nome) const;

    // What the first show does after a successful start-up (public: the start-up may also be run
    // by hand, as the tests do).
    void ExecutaInicializacao();
    void HabilitaMenusEmpresa();
    void HabilitaMenusConfiguracao();
    void HabilitaBotoesAtalho();
    void CarregaLogoEmpresa();
    void AtualizaAlertas();
    void ExecutaTrocaUsuario();
    // The user's component rights on this form: read again, then disable and hide what they deny.
    void AplicaDireitos();
    // Gives back what the last rights took away (before another user logs in).
    void RestauraDireitos();
    // Items and buttons that open a form the user has no access right to cannot be chosen.
    void AplicaDireitosForms();
    // Commands whose procedure this build does not have stay visible but cannot be chosen.
    void AplicaAberturasDisponiveis();
    // The double click on an alert: opens the query the current alert row refers to.
    void AbreAlertaSelecionado();
    // The default logo (the company without a picture of its own).
    const QPixmap& LogoPadrao() const { return logoPadrao_; }

protected:
    // Esc on the menu bar that kept the keyboard after a menu command is the form's Esc.
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void CriaMenu();
    void CriaBotoes();
    void CriaAreaCentral();
    void ExecutaComando(TAcaoMenu Acao, const QString& Abertura, const QVariantList& Argumentos);
    // The enabling that follows every change of user, company or configuration.
    void AtualizaHabilitacao();
    QObject* Componente(const QString& Nome) const;

    std::unique_ptr<TClientDataSet> cdsAlertas_;
    QHash<QString, QAction*> itens_;      // by lower-case name
    QHash<QString, QToolButton*> botoes_; // by lower-case name
    QList<TDireitoComponente> direitos_;  // the rights applied last
    QPixmap logoPadrao_;
    bool mostrado_ = false;
};
