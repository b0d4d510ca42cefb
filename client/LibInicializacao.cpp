#include "client/LibInicializacao.h"

#include "client/FLibNumeroIP.h"
#include "client/FLibSelecaoEmpresas.h"
#include "client/FLibSenhaEntrada.h"
#include "client/FLibSobre.h"
#include "client/FLibSplashScreen.h"
#include "client/FMenuPrincipalFinan.h"
#include "framework/LibAberturas.h"
#include "client/LibDadosMenuPrincipalServidor.h"
#include "client/LibDadosSeguranca.h"
#include "client/LibDialogosArquivo.h"
#include "client/MenuPrincipalItens.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoesSistema.h"
#include "platform/core/Exceptions.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QProcess>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace {
TIniciaPrograma& IniciaPrograma() {
    static TIniciaPrograma f = [](const QString& p, const QStringList& a) {
        return QProcess::startDetached(p, a);
    };
    return f;
}
QString& ArquivoProgramaDefinido() {
    static QString s;
    return s;
}
// Date and time of the last write, to the second (the stamp a copy keeps).
QDateTime Gravacao(const QString& arquivo) {
    QDateTime d = QFileInfo(arquivo).lastModified();
    d.setTime(QTime(d.time().hour(), d.time().minute(), d.time().second()));
    return d;
}
} // namespace

void DefineIniciaPrograma(TIniciaPrograma Inicia) {
    IniciaPrograma() = std::move(Inicia);
}

void DefineArquivoPrograma(const QString& Arquivo) {
    ArquivoProgramaDefinido() = Arquivo;
}

QString ArquivoProgramaAtual() {
    if (!ArquivoProgramaDefinido().isEmpty()) return ArquivoProgramaDefinido();
    return QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
}

QString NomeProgramaAtual() {
    // "Lumetra.exe" on the desktop the system came from; the file itself here.
    return QFileInfo(ArquivoProgramaAtual()).completeBaseName();
}

void EncerraSistema() {
    if (Ambiente) Ambiente->Terminando = true;
    if (QCoreApplication::instance())
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                  Qt::QueuedConnection);
}

void DefineAmbienteLumetra() {
    if (!Ambiente) return;
    Ambiente->ExibePeriodo = false;
    Ambiente->PkSistema = 3;
    Ambiente->NomeSistema = u"Lumetra"_s;
    Ambiente->VersaoSistema = u"2.50.000"_s;
    Ambiente->ArquivoIni = u"Lumetra.ini"_s;
}

bool VerificaInstanciaUnica() {
    return GaranteInstanciaUnica(QFileInfo(ArquivoProgramaAtual()).fileName());
}

void VerificaAtualizacao() {
    const QString pasta =
        LeIniConfiguracao(u"Atualização"_s, u"Path"_s, {}).trimmed();
    if (pasta.isEmpty()) return;
    const QString atual = ArquivoProgramaAtual();
    // Folders written the desktop's way (a share path) do not exist here; a plain folder does.
    const QString novo = QDir(QDir::fromNativeSeparators(pasta)).filePath(QFileInfo(atual).fileName());
    if (!QFileInfo::exists(novo) || !QFileInfo::exists(atual)) return;
    if (!(Gravacao(atual) < Gravacao(novo))) return;
    const QString lancador = QFileInfo(atual).absolutePath() + u"/CorvaneStart"_s;
    IniciaPrograma()(lancador, {NomeProgramaAtual()});
    EncerraSistema();
}

bool InicializaUnidades() {
    // The steps run on even when one has asked to end: the quit request ends the run at the
    // first turn of the message loop.
    if (VerificaInstanciaUnica()) EncerraSistema();
    VerificaAtualizacao();
    if (!LeConfiguracaoServidor(false)) EncerraSistema();
    return !(Ambiente && Ambiente->Terminando);
}

QString PastaInicialArquivos() {
    const QString configurada =
        QDir::fromNativeSeparators(LeIniConfiguracao(u"Client"_s, u"PastaArquivos"_s, {}).trimmed());
    if (!configurada.isEmpty() && QFileInfo(configurada).isDir()) return QDir(configurada).absolutePath();
    return QDir::homePath();
}

void PreparaDialogosPadrao() {
    auto* app = QCoreApplication::instance();
    if (!app) return;
    // once per run: the translator lives with the application
    if (!app->findChild<QTranslator*>(u"TradutorQt"_s)) {
        auto* t = new QTranslator(app);
        t->setObjectName(u"TradutorQt"_s);
        if (t->load(QLocale(QLocale::Portuguese, QLocale::Brazil), u"qtbase"_s, u"_"_s,
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(t);
        else
            delete t;
    }
    InstalaDialogosArquivoEmPortugues();
    // a file name typed without a folder, and every dialog opened without one, start here; the
    // program's own files are found beside the program, whatever the working folder
    QDir::setCurrent(PastaInicialArquivos());
}

void CriaEventosAplicacao(QObject* Owner) {
    // Lives as long as the main form: minimising the active form minimises the program, and
    // bringing it back restores the form in front.
    auto* eventos = new QObject(Owner);
    eventos->setObjectName(u"ApplicationEvents1"_s);
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, eventos,
                     [](Qt::ApplicationState estado) {
                         if (!Ambiente) return;
                         if (estado == Qt::ApplicationInactive || estado == Qt::ApplicationHidden)
                             Ambiente->ApplicationDeactivate();
                         else if (estado == Qt::ApplicationActive)
                             Ambiente->ApplicationRestore();
                     });
}

namespace {
// A termination the start-up asks for is a plain quit request, queued: the main form that ran the
// start-up marks itself to close without the exit question before the request ends the program
// (a quit sent at once would close the main form first and ask "Deseja Abandonar o Sistema ?",
// whatever the answer).
void PedeTermino() {
    if (QCoreApplication::instance())
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                  Qt::QueuedConnection);
}
} // namespace

bool InicializaSistema(TFMenuPrincipalLumetra* Sender) {
    auto splash = std::make_unique<TLibSplashScreen>();
    LibSplashScreen = splash.get();
    splash->show();
    splash->repaint();
    struct Fim {
        std::unique_ptr<TLibSplashScreen>& s;
        ~Fim() {
            LibSplashScreen = nullptr;
            if (s) s->hide();
            s.reset();
        }
    } fim{splash};
    if (Sender && Ambiente)
        Sender->setWindowTitle(Ambiente->NomeSistema + u" - Versão "_s +
                               Ambiente->VersaoSistema);
    try {
        bool editar = false;
        for (;;) {
            if (!LeConfiguracaoServidor(editar)) {
                PedeTermino();
                return false;
            }
            if (CriaDMClienteConecta(PegaIpServidor(), PegaNomeServidor(), PegaPortaServidor())) break;
            const QString titulo = Sender ? Sender->windowTitle() : QString();
            editar = true;
            // the reason a secure link was refused (a certificate for another name, expired...)
            // goes with the question, so the user knows what to correct
            const QString motivo = DMClient ? DMClient->MotivoFalhaTls : QString();
            if (Mensagem(titulo +
                             u"\r\nOcorreu um erro na conexão com o Servidor. Deseja verificar "
                                            "configuração ?"_s +
                             (motivo.isEmpty() ? QString() : u"\r\n"_s + motivo),
                         3) != mrYes) {
                PedeTermino();
                return false;
            }
        }
        const bool logado = AbreLoginSistema(Sender, true);
        if (logado && Sender) CriaEventosAplicacao(Sender);
        return logado;
    } catch (const Exception& e) {
        Mensagem(e.Message(), 1);
    } catch (const std::exception& e) {
        Mensagem(QString::fromLocal8Bit(e.what()), 1);
    }
    PedeTermino();
    return false;
}

void RegistraAberturasInicializacao() {
    RegistraAbertura(QString::fromLatin1(NomeSelecionaEmpresa), [](QWidget* Owner, const QVariantList& a) {
        return QVariant(SelecionaEmpresa(Owner, !a.isEmpty() && a.first().toBool()));
    });
    RegistraAbertura(QString::fromLatin1(NomeAbreLoginSistema), [](QWidget* Owner, const QVariantList& a) {
        return QVariant(AbreLoginSistema(Owner, !a.isEmpty() && a.first().toBool()));
    });
    RegistraAbertura(QString::fromLatin1(NomeMostraSobre), [](QWidget* Owner, const QVariantList&) {
        MostraSobre(Owner);
        return QVariant();
    });
}

void PreparaMenuPrincipal(TFMenuPrincipalLumetra& Form) {
    Form.InicializaSistema = [](TFMenuPrincipalLumetra* Sender) { return InicializaSistema(Sender); };
    Form.Dados.LeDireitosComponentes = [](int PkSistema, int PkUsuario, const QString& NomeForm) {
        return DadosSeguranca().LeDireitosComponentes(PkSistema, PkUsuario, NomeForm);
    };
    Form.Dados.DireitoAcessoForm = [](int PkSistema, int PkUsuario, const QString& NomeForm) {
        if (!DadosSeguranca().LeDireitosForm) return false;
        try {
            return DadosSeguranca().LeDireitosForm(PkSistema, PkUsuario, NomeForm).Acesso;
        } catch (const std::exception&) {
            // a form missing from the rights ("Tela/Form não cadastrado"): the opening would
            // refuse it with that message
            return false;
        }
    };
    Form.Dados.CarregaDadosEmpresa = [] { DadosSeguranca().CarregaDadosEmpresa(); };
    LigaDadosMenuPrincipalServidor(Form.Dados);
}
