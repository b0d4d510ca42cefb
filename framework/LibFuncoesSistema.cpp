/*
 * Gathers the desktop and operating system services of a Qt program on Linux: modal forms, single
 * running copy, menus, trees, text files, settings, network names, serial ports and mail HTML.
 * They are free functions that mostly stand alone, layered on small private helpers. State lives
 * in the activation action and in the lock and socket server kept for the whole process, while
 * Ambiente supplies the name of the default settings file. Text files and serial output go through
 * Windows-1252. Failures are either shown with Mensagem and returned as a result, or raised as
 * Exception, so a caller must know which kind it uses.
 */
#include "framework/LibFuncoesSistema.h"

#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/IniFile.h"
#include "platform/core/TextCodec.h"
#include "platform/dataset/ClientDataSet.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QHostInfo>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTreeWidget>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/sysinfo.h>
#include <termios.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// Forms and menus ------------------------------------------------------------------------------

bool FormJaAberto(const QString& NomeClasse, QObject* Owner) {
    // The walk starts at the owner itself and stops at the first object that is not a window, so
    // an unbroken chain of windows is searched, not the list of open forms. A null Owner gives
    // false.
    for (QObject* o = Owner; o; o = o->parent()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || !w->isWindow()) return false;
        // The name comes from the meta-object: a form class without Q_OBJECT answers with the name
        // of its nearest base that has it.
        if (QString::fromLatin1(w->metaObject()->className()) == NomeClasse) {
            Mensagem(u"Tela já encontra-se aberta."_s, 2, 2);
            return true;
        }
    }
    return false;
}

namespace {
// A form sized for a larger screen is brought within the free area of this one (a register whose
// fields do not fit then scrolls them inside its window).
void CabeNaTela(QDialog* Form) {
    const QScreen* tela = Form->screen();
    if (!tela) return;
    const QRect area = tela->availableGeometry();
    // the window's frame and title, not there before it is shown, take some room too
    const QSize livre(area.width() - 16, area.height() - 32);
    // The minimum size is applied last and wins over the screen. On a free area of 1366 x 768,
    // livre is 1350 x 736 and a form of 1400 x 700 becomes 1350 x 700, unless its minimum width is
    // larger.
    const QSize tamanho = Form->size().boundedTo(livre).expandedTo(Form->minimumSize());
    if (tamanho != Form->size()) Form->resize(tamanho);
}
} // namespace

// Blocks until the form closes, and returns without showing it when a form of the same class is
// found among its parents. Form is not deleted here.
void ShowFormModal(QDialog* Form) {
    if (FormJaAberto(QString::fromLatin1(Form->metaObject()->className()), Form->parent())) return;
    CabeNaTela(Form);
    QWidget* ativo = QApplication::activeWindow();
    if (!ativo) {
        Form->exec();
        return;
    }
    const QCursor salvo = ativo->cursor();
    // cursor() also answers with a cursor inherited from the parent, so the attribute tells
    // whether the window had one of its own. Without it the restore would fix an inherited cursor
    // on the window.
    const bool tinhaCursor = ativo->testAttribute(Qt::WA_SetCursor);
    ativo->setCursor(Qt::WaitCursor);
    // Restoring in a destructor also covers an exception leaving exec(). The QPointer turns null
    // if the window is destroyed while the form's event loop runs.
    struct Restaura {
        QPointer<QWidget> w;
        QCursor c;
        bool tinha;
        ~Restaura() {
            if (!w) return;
            if (tinha) w->setCursor(c);
            else w->unsetCursor();
        }
    } restaura{ativo, salvo, tinhaCursor};
    Form->exec();
}

namespace {
// Returned by reference, so the same function serves to store the action and to call it. The
// static is built on first use, which avoids depending on the order of global initialisation.
std::function<void()>& AcaoAtivacao() {
    static std::function<void()> acao;
    return acao;
}

// Cuts the last suffix only: "a.b.exe" gives "a.b".
QString NomeSemExtensao(const QString& nomeExecutavel) { return QFileInfo(nomeExecutavel).completeBaseName(); }

// One guard per program file name and per user: the lock file says a copy runs, the local socket
// lets a second start ask that copy to come to the front.
QString NomeGuarda(const QString& nomeExecutavel) {
    QString user = QString::fromLocal8Bit(qgetenv("USER"));
    // Without USER in the environment the numeric user id keeps the guards of different users
    // apart. The folder of the program does not enter the name, so copies in two folders share one
    // guard.
    if (user.isEmpty()) user = QString::number(getuid());
    return u"Corvane-%1-%2"_s.arg(user, QFileInfo(nomeExecutavel).fileName());
}
}  // namespace

// The action is looked up when a request arrives, so it may be set before or after
// GaranteInstanciaUnica, and a later call replaces the earlier action.
void DefineAcaoAtivacaoInstancia(std::function<void()> acao) { AcaoAtivacao() = std::move(acao); }

// Returns true when another copy already holds the lock, in which case the caller is the one to
// give up, and false when this process has become the single instance.
bool GaranteInstanciaUnica(const QString& NomeExecutavel) {
    const QString nome = NomeGuarda(NomeExecutavel);
    const QString pasta = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // The lock lives as long as the process, like the named object it stands for.
    static std::unique_ptr<QLockFile> trava;
    static std::unique_ptr<QLocalServer> servidor;
    auto lock = std::make_unique<QLockFile>(QDir(pasta.isEmpty() ? QDir::tempPath() : pasta).filePath(nome + u".lock"_s));
    // Zero turns off expiry by age, since a program may stay open for days. QLockFile still
    // recognises a lock left by a process that no longer exists.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        Mensagem(u"Sistema "_s + NomeSemExtensao(NomeExecutavel) + u" encontra-se aberto."_s, 2, 2);
        QLocalSocket s;
        s.connectToServer(nome);
        // The running copy may be busy or not listening, so connecting and writing wait at most
        // one second each. The return value is the same if it never answers.
        if (s.waitForConnected(1000)) {
            s.write("ativar\n");
            s.waitForBytesWritten(1000);
            s.disconnectFromServer();
        }
        return true;
    }
    // Moved to the static only once locked: the local object would release the lock on return.
    trava = std::move(lock);
    // A crash can leave the socket file behind, and listen() would then fail on the name. Removing
    // it is right only while holding the lock, otherwise the socket of a running copy would be
    // lost.
    QLocalServer::removeServer(nome);
    servidor = std::make_unique<QLocalServer>();
    // Must be set before listen() to take effect; it limits connections to the same user.
    servidor->setSocketOptions(QLocalServer::UserAccessOption);
    QObject::connect(servidor.get(), &QLocalServer::newConnection, [] {
        // One signal can stand for several waiting connections, so the queue is emptied.
        while (QLocalSocket* c = servidor->nextPendingConnection()) {
            QObject::connect(c, &QLocalSocket::readyRead, c, [c] {
                if (c->readAll().startsWith("ativar") && AcaoAtivacao()) AcaoAtivacao()();
                c->deleteLater();
            });
            QObject::connect(c, &QLocalSocket::disconnected, c, &QObject::deleteLater);
        }
    });
    servidor->listen(nome);
    return false;
}

// True when the control and its ancestors below the window are enabled and not hidden. The state
// of the window itself is not looked at. A null control, or one that is itself a window, gives
// false.
bool ControleAcessivel(QWidget* Controle) {
    if (!Controle || !Controle->window() || Controle->window() == Controle) return false;
    for (QWidget* w = Controle; w && !w->isWindow(); w = w->parentWidget()) {
        if (!w->isEnabled()) return false;
        // A page of a tab control that is not the current one is hidden by the control itself:
        // it counts as reachable while its tab is visible.
        auto* pilha = qobject_cast<QStackedWidget*>(w->parentWidget());
        // A page is a child of the stacked widget inside the tab control, hence the two steps up.
        // The walk then goes on through both, so a hidden or disabled tab control still makes the
        // page unreachable.
        auto* abas = pilha ? qobject_cast<QTabWidget*>(pilha->parentWidget()) : nullptr;
        if (abas) {
            const int i = abas->indexOf(w);
            if (i < 0 || !abas->isTabVisible(i)) return false;
            continue;
        }
        // isHidden() is used because isVisible() would be false for a control whose window has not
        // been shown yet.
        if (w->isHidden()) return false;
    }
    return true;
}

void MaiusculasAoDigitar(QLineEdit* Edit) {
    // textEdited is emitted for the user's edits and not for setText(), so the handler does not
    // call itself. setText() moves the cursor to the end, which would disturb typing in the
    // middle, so the position is put back.
    QObject::connect(Edit, &QLineEdit::textEdited, Edit, [Edit](const QString& t) {
        const int p = Edit->cursorPosition();
        Edit->setText(t.toUpper());
        Edit->setCursorPosition(p);
    });
}

// Changes the entries below Item at every depth, but not Item itself; an action without a submenu
// is left as it is.
void HabilitaItensMenu(QAction* Item, bool Habilita) {
    if (QMenu* sub = Item->menu()) {
        for (QAction* a : sub->actions()) {
            if (a->isSeparator()) continue;
            a->setEnabled(Habilita);
            HabilitaItensMenu(a, Habilita);
        }
    }
}

void HabilitaItemEPais(QAction* Item) {
    Item->setEnabled(true);
    for (QObject* o : Item->associatedObjects()) {
        auto* menu = qobject_cast<QMenu*>(o);
        // The first test skips the submenu that Item itself opens, which would make the recursion
        // go round. The climb follows the first menu found that holds the item.
        if (menu && menu->menuAction() != Item && menu->menuAction()) {
            HabilitaItemEPais(menu->menuAction());
            return;
        }
    }
}

void HabilitaExcecoesMenu(const QList<QAction*>& Excecoes) {
    for (QAction* a : Excecoes)
        if (a) HabilitaItemEPais(a);
}

void HabilitaMenu(QMenuBar* Menu, bool Habilita, const QList<QAction*>& Excecoes) {
    // The titles on the bar keep their state; what lies under them changes. Exceptions come
    // afterwards because this pass disables them too.
    for (QAction* topo : Menu->actions()) HabilitaItensMenu(topo, Habilita);
    if (!Habilita) HabilitaExcecoesMenu(Excecoes);
}

void HabilitaMenu(QMenu* Menu, bool Habilita, const QList<QAction*>& Excecoes) {
    // Unlike the menu bar version, this changes one level: submenu entries keep their own state.
    for (QAction* a : Menu->actions())
        if (!a->isSeparator()) a->setEnabled(Habilita);
    if (!Habilita) HabilitaExcecoesMenu(Excecoes);
}

namespace {
QList<QTreeWidgetItem*> NosEmOrdem(QTreeWidget* arvore) {
    QList<QTreeWidgetItem*> r;
    // The order is parent first, then its children, then the next sibling, and collapsed branches
    // are included.
    for (QTreeWidgetItemIterator it(arvore); *it; ++it) r << *it;
    return r;
}
}  // namespace

void SelecionaNoArvore(QTreeWidget* Arvore, int Pk) {
    const auto nos = NosEmOrdem(Arvore);
    if (nos.isEmpty()) return;
    // Zero stands for the first node of the tree. Another key is compared with the value under
    // UserRole in column 0, and when no node has it the current selection stays.
    if (Pk == 0) {
        Arvore->setCurrentItem(nos.first());
        return;
    }
    for (QTreeWidgetItem* n : nos) {
        const QVariant v = n->data(0, Qt::UserRole);
        if (v.isValid() && v.toInt() == Pk) {
            Arvore->setCurrentItem(n);
            return;
        }
    }
}

void LocalizaNoArvore(QTreeWidget* Arvore, const QString& Texto, bool Continuar) {
    if (Texto.isEmpty()) return;
    const auto nos = NosEmOrdem(Arvore);
    qsizetype inicio = 0;
    // Continuing starts just after the current node: with the fifth node current (index 4) the
    // search begins at index 5. It does not wrap round to the top, and finding nothing leaves the
    // selection alone.
    if (Continuar && Arvore->currentItem()) inicio = nos.indexOf(Arvore->currentItem()) + 1;
    for (qsizetype i = inicio; i < nos.size(); ++i)
        if (nos[i]->text(0).contains(Texto, Qt::CaseInsensitive)) {
            Arvore->setCurrentItem(nos[i]);
            return;
        }
}

bool DataSetDisponivel(TClientDataSet* DataSet) { return DataSet && ClientDataSetDisponivel(DataSet); }

bool ClientDataSetDisponivel(TClientDataSet* DataSet) {
    if (!DataSet) return false;
    // A provider with a name, or a parent field for nested data, is enough even while the data set
    // is closed. With neither a provider nor a parent field, it must already be open.
    const bool remoto = DataSet->Provider() != nullptr;
    const bool temNome = !DataSet->ProviderName().isEmpty();
    if ((remoto && temNome) || DataSet->DataSetField()) return true;
    if (remoto) return false;  // a server without a provider name
    return DataSet->Active();
}

// Files and folders ----------------------------------------------------------------------------

bool ApagaArquivo(const QString& Arquivo, bool LimpaAtributos) {
    if (LimpaAtributos && QFileInfo::exists(Arquivo))
        QFile::setPermissions(Arquivo, QFile::permissions(Arquivo) | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
    QFile::remove(Arquivo);
    // Success means that the file is not there afterwards, so a file that never existed also gives
    // true.
    return !QFileInfo::exists(Arquivo);
}

// Missing parent folders are created too, and an existing folder counts as success.
bool CriaDiretorio(const QString& Pasta) { return QDir().mkpath(Pasta); }

bool ExisteDiretorio(const QString& Pasta) {
    // Trailing separators of both kinds are dropped, but a single character is kept so that "/"
    // remains the root: "/tmp//" becomes "/tmp".
    QString p = Pasta;
    while (p.size() > 1 && (p.endsWith(QLatin1Char('/')) || p.endsWith(QLatin1Char('\\')))) p.chop(1);
    return !p.isEmpty() && QFileInfo(p).isDir();
}

bool AtributosArquivo(const QString& Arquivo, bool& SomenteLeitura, bool& Arquivamento, bool& Sistema, bool& Oculto) {
    const QFileInfo fi(Arquivo);
    if (!fi.exists()) {
        Mensagem(u"Arquivo:"_s + Arquivo + u" não existe"_s, 1, 2);
        return false;
    }
    // Read-only is judged by the owner's write permission, not by whether this user can write.
    // Hidden means a leading dot; the other two have fixed answers. The outputs are left untouched
    // when the file does not exist.
    SomenteLeitura = !(fi.permissions() & QFileDevice::WriteOwner);
    Arquivamento = true;
    Sistema = false;
    Oculto = fi.fileName().startsWith(QLatin1Char('.'));
    return true;
}

bool ArquivoPermiteGravacao(const QString& Arquivo) {
    bool ro = false, arq = false, sis = false, oc = false;
    if (!AtributosArquivo(Arquivo, ro, arq, sis, oc)) return false;
    // A hidden file is refused even when its permissions would allow writing.
    return !ro && !oc && !sis;
}

void DadosArquivo(const QString& Arquivo, int64_t& Tamanho, double& Data, double& Hora) {
    const QFileInfo fi(Arquivo);
    Tamanho = fi.size();
    const TDateTime t = FromQDateTime(fi.lastModified());
    Data = DateOf(t);
    Hora = TimeOf(t);
}

namespace {
void GravaBytes(const QString& arquivo, const QByteArray& bytes, QIODevice::OpenMode modo) {
    QFile f(arquivo);
    // the bytes reach the disk when the buffer is emptied: a full disk shows there, not at write
    if (!f.open(modo) || f.write(bytes) != bytes.size() || !f.flush())
        throw Exception(u"Erro de gravação no arquivo %1: %2"_s.arg(arquivo, f.errorString()));
}
}  // namespace

bool GravaArquivoTexto(const QString& Arquivo, const QString& Texto) {
    // Replaces the whole content. A failure leaves as an exception, so the result is never false.
    GravaBytes(Arquivo, ToWindows1252(Texto), QIODevice::WriteOnly | QIODevice::Truncate);
    return true;
}

bool LeArquivoTexto(const QString& Arquivo, QString& Texto) {
    QFile f(Arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(u"Erro de leitura no arquivo %1: %2"_s.arg(Arquivo, f.errorString()));
    Texto = FromWindows1252(f.readAll());
    return true;
}

bool AdicionaArquivoTexto(const QString& Arquivo, const QString& Texto, bool NoFinal) {
    QString antigo;
    // A missing file counts as empty text. The whole file is read and written again, which is what
    // allows the new text to go in front.
    if (QFileInfo::exists(Arquivo)) LeArquivoTexto(Arquivo, antigo);
    return GravaArquivoTexto(Arquivo, NoFinal ? antigo + Texto : Texto + antigo);
}

// Appending requires an existing file, while the other mode deletes the old one first. Unlike
// GravaArquivoTexto, a failed open or write returns false here instead of raising.
bool GravaArquivoAnsi(const QString& Arquivo, const QString& Texto, bool Acrescenta) {
    if (Acrescenta) {
        if (!QFileInfo::exists(Arquivo)) {
            Mensagem(u"Arquivo: "_s + Arquivo + u" não existe."_s, 1, 2);
            return false;
        }
    } else if (QFileInfo::exists(Arquivo) && !ApagaArquivo(Arquivo, true)) {
        Mensagem(u"Arquivo: "_s + Arquivo + u" não pode ser sobreposto."_s, 1, 2);
        return false;
    }
    QFile f(Arquivo);
    const QByteArray bytes = ToWindows1252(Texto);
    // Append mode serves both cases: when not appending, the old file is already gone and a new
    // one is created.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
    return f.write(bytes) == bytes.size() && f.flush();
}

// Drops the forbidden characters, turns ";" into ",", and reduces runs of dots to one, repeating
// because one pass over "...." still leaves "..". So "a/b;c..txt." becomes "ab,c.txt". The result
// can be empty, as for "...".
QString LimpaNomeArquivo(QString Nome) {
    static const QString proibidos = u"\\/:*?\"<>|"_s;
    QString r;
    r.reserve(Nome.size());
    for (QChar c : Nome) {
        if (proibidos.contains(c)) continue;
        r += c == QLatin1Char(';') ? QLatin1Char(',') : c;
    }
    while (r.contains(u".."_s)) r.replace(u".."_s, u"."_s);
    if (r.endsWith(QLatin1Char('.'))) r.chop(1);
    return r;
}

namespace {
QString ComBarra(QString p) {
    // An empty path stays empty, since a lone "/" would point to the root.
    if (!p.isEmpty() && !p.endsWith(QLatin1Char('/'))) p += QLatin1Char('/');
    return p;
}
}  // namespace

QString PastaPrograma() {
    // applicationDirPath() needs the application object; before it exists, the current folder is
    // used.
    if (QCoreApplication::instance()) return ComBarra(QCoreApplication::applicationDirPath());
    return ComBarra(QDir::currentPath());
}

QString PastaWindows() { return u"/etc/"_s; }
QString PastaSistemaWindows() { return u"/usr/lib/"_s; }
QString PastaTemporaria() { return ComBarra(QDir::tempPath()); }
// Comes without a final "/", unlike PastaTemporaria and PastaPrograma.
QString PastaMeusDocumentos() { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }

QString PastaEspecial(int Csidl) {
    // The shell folder numbers the system used, mapped to their nearest equivalents here.
    QStandardPaths::StandardLocation l;
    switch (Csidl) {
    case 0x0000: case 0x0010: l = QStandardPaths::DesktopLocation; break;         // desktop
    case 0x0005: l = QStandardPaths::DocumentsLocation; break;                      // personal
    case 0x001a: case 0x001c: l = QStandardPaths::AppDataLocation; break;           // application data
    case 0x0014: l = QStandardPaths::FontsLocation; break;                          // fonts
    case 0x0027: l = QStandardPaths::PicturesLocation; break;                       // pictures
    case 0x0020: l = QStandardPaths::CacheLocation; break;                          // internet cache
    default: return QString();
    }
    return QStandardPaths::writableLocation(l).trimmed();
}

QString CaminhoArquivoIni(const QString& Arquivo, const QString& Pasta) {
    // An empty Pasta means the program's folder and an empty Arquivo the file named by Ambiente.
    // With no Ambiente the result is just the folder.
    const QString pasta = Pasta.isEmpty() ? PastaPrograma() : ComBarra(Pasta);
    const QString arquivo = Arquivo.isEmpty() ? (Ambiente ? Ambiente->ArquivoIni : QString()) : Arquivo;
    return pasta + arquivo;
}

int LeIniInteiro(const QString& Secao, const QString& Chave, int Padrao, const QString& Arquivo, const QString& Pasta) {
    return TIniFile(CaminhoArquivoIni(Arquivo, Pasta)).ReadInteger(Secao, Chave, Padrao);
}

void GravaIniInteiro(const QString& Secao, const QString& Chave, int Valor, const QString& Arquivo, const QString& Pasta) {
    TIniFile(CaminhoArquivoIni(Arquivo, Pasta)).WriteInteger(Secao, Chave, Valor);
}

QString LeIniString(const QString& Secao, const QString& Chave, const QString& Padrao, const QString& Arquivo,
                    const QString& Pasta) {
    return TIniFile(CaminhoArquivoIni(Arquivo, Pasta)).ReadString(Secao, Chave, Padrao);
}

void GravaIniString(const QString& Secao, const QString& Chave, const QString& Valor, const QString& Arquivo,
                    const QString& Pasta) {
    TIniFile(CaminhoArquivoIni(Arquivo, Pasta)).WriteString(Secao, Chave, Valor);
}

// Registry, system and network ---------------------------------------------------------------

namespace {
QString ChaveRegistro(const QString& chave, const QString& valor) {
    // QSettings separates groups with "/", so "\Software\App" with the value "Porta" becomes
    // "Software/App/Porta". Reading and writing must both build the key here to meet at the same
    // entry.
    QString k = chave;
    k.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (k.startsWith(QLatin1Char('/'))) k.remove(0, 1);
    return k + QLatin1Char('/') + valor;
}
}  // namespace

QString LeRegistro(const QString& Chave, const QString& Valor) {
    QSettings s(u"Corvane"_s, u"Registro"_s);
    // A missing entry gives an empty text, the same as an entry stored empty.
    return s.value(ChaveRegistro(Chave, Valor)).toString();
}

void GravaRegistro(const QString& Chave, const QString& Valor, const QString& Texto) {
    QSettings s(u"Corvane"_s, u"Registro"_s);
    s.setValue(ChaveRegistro(Chave, Valor), Texto);
}

QString NomeComputador() {
    const QString n = QSysInfo::machineHostName();
    // Longer names are cut to 15 characters.
    return n.isEmpty() ? u"Nome Computador Não Localizado"_s : n.left(15);
}

QString NomeUsuarioWindows() {
    // The system's user database comes before the USER variable, which the user can change. The
    // text is copied at once because getpwuid() reuses its buffer.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name) return QString::fromLocal8Bit(pw->pw_name);
    const QString u = QString::fromLocal8Bit(qgetenv("USER"));
    return u.isEmpty() ? u"Nome Usuario Não Localizado"_s : u;
}

QString VersaoWindows() { return QSysInfo::prettyProductName(); }

void MemoriaFisica(int64_t& Total, int64_t& Disponivel) {
    Total = Disponivel = 0;
    struct sysinfo si {};
    if (sysinfo(&si) == 0) {
        // The counts are in units of mem_unit bytes. They are widened before multiplying, so the
        // product does not overflow where long has 32 bits.
        Total = int64_t(si.totalram) * si.mem_unit;
        Disponivel = int64_t(si.freeram + si.bufferram) * si.mem_unit;
    }
    QFile f(u"/proc/meminfo"_s);  // "available" counts the page cache the kernel can give back
    // When present, this figure replaces the one from sysinfo. The file counts in kB:
    // "MemAvailable: 8000 kB" gives 8000 * 1024 = 8192000 bytes.
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray& l : f.readAll().split('\n'))
            if (l.startsWith("MemAvailable:")) Disponivel = l.mid(13).trimmed().split(' ').value(0).toLongLong() * 1024;
}

QString ObtemIP(const QString& Host) {
    if (Host.trimmed().isEmpty()) return QString();
    // The lookup blocks the caller until it ends. The first IPv4 address is taken; a failed lookup
    // or a host with only IPv6 gives an empty text.
    const QHostInfo info = QHostInfo::fromName(Host.trimmed());
    for (const QHostAddress& a : info.addresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol) return a.toString();
    return QString();
}

QString ObtemHost(const QString& IP) {
    QHostAddress a;
    if (!a.setAddress(IP.trimmed()) || a.protocol() != QAbstractSocket::IPv4Protocol) return QString();
    const QHostInfo info = QHostInfo::fromName(IP.trimmed());
    // When an address has no name, QHostInfo hands the address back as the host name, and this
    // counts as not found.
    if (info.error() != QHostInfo::NoError || info.hostName() == IP.trimmed()) return QString();
    return info.hostName();
}

QString NormalizaUrl(const QString& Url) {
    const QString baixo = Url.trimmed().toLower();
    if (baixo.startsWith(QLatin1String("http://")) || baixo.startsWith(QLatin1String("https://"))) return Url.trimmed();
    return u"http://"_s + Url.trimmed();
}

// A replaceable global, so the way of opening addresses can be exchanged. If it is empty,
// AbreNoDesktop goes straight to its error message.
std::function<bool(const QUrl&)> AbridorDesktop = [](const QUrl& Url) { return QDesktopServices::openUrl(Url); };

bool AbreNoDesktop(const QUrl& Url) {
    if (AbridorDesktop && AbridorDesktop(Url)) return true;
    Mensagem(Url.isLocalFile()
                 ? u"Não foi possível abrir o arquivo "_s + QDir::toNativeSeparators(Url.toLocalFile()) + u'.'
                 : u"Não foi possível abrir o endereço "_s + Url.toDisplayString() + u'.',
             1);
    return false;
}

bool AbreArquivoNoDesktop(const QString& Arquivo) { return AbreNoDesktop(QUrl::fromLocalFile(Arquivo)); }

bool AbreUrl(QWidget*, const QString& Url) { return AbreNoDesktop(QUrl(NormalizaUrl(Url))); }

QString DispositivoPortaCom(uint16_t Porta) {
    // The ini file can name another device, for port 3 under the key DispositivoCom3. Otherwise
    // ports count from 1 and devices from 0, so port 1 is /dev/ttyS0.
    const QString configurado =
        Ambiente && !Ambiente->ArquivoIni.isEmpty()
            ? LeIniString(u"Financeiro"_s, u"DispositivoCom%1"_s.arg(Porta), QString())
            : QString();
    return configurado.isEmpty() ? u"/dev/ttyS%1"_s.arg(Porta - 1) : configurado;
}

void ConfiguraPortaCom(uint16_t Porta, int Velocidade) {
    const QByteArray dev = QFile::encodeName(DispositivoPortaCom(Porta));
    // O_NOCTTY keeps the port from becoming the controlling terminal of the process.
    const int fd = ::open(dev.constData(), O_RDWR | O_NOCTTY | O_EXCL);
    if (fd < 0) throw Exception(u"Não foi possível abrir a porta COM%1 (%2)."_s.arg(Porta).arg(QString::fromLocal8Bit(dev)));
    termios t{};
    // Settings are changed starting from the current ones. A device that is not a terminal fails
    // here and is left as it is, without an error.
    if (tcgetattr(fd, &t) == 0) {
        cfmakeraw(&t);  // binary mode
        speed_t v = B9600;
        // termios takes speed constants, not plain numbers, hence the table. A speed not listed
        // becomes 9600.
        switch (Velocidade) {
        case 1200: v = B1200; break;
        case 2400: v = B2400; break;
        case 4800: v = B4800; break;
        case 19200: v = B19200; break;
        case 38400: v = B38400; break;
        case 57600: v = B57600; break;
        case 115200: v = B115200; break;
        default: v = B9600; break;
        }
        cfsetispeed(&t, v);
        cfsetospeed(&t, v);
        // The size bits are a field, so they are cleared before CS8 is set. The result is 8 data
        // bits, no parity and one stop bit, with modem lines ignored and the receiver on.
        t.c_cflag &= ~(PARENB | CSTOPB | CSIZE);
        t.c_cflag |= CS8 | CLOCAL | CREAD;
        tcsetattr(fd, TCSANOW, &t);
    }
    ::close(fd);
}

void EnviaPortaCom(const QString& Texto, uint16_t Porta) {
    if (Porta < 1 || Porta > 10) {
        Mensagem(u"Porta COM deve ser de 1 a 10."_s, 1, 2);
        return;
    }
    // A terminal cannot seek, so the port is written as a stream (a plain file standing in for the
    // port keeps what was sent before).
    const QString dispositivo = DispositivoPortaCom(Porta);
    const QByteArray nome = QFile::encodeName(dispositivo);
    const int fd = ::open(nome.constData(), O_WRONLY | O_APPEND | O_NOCTTY);
    if (fd < 0) throw Exception(u"Não foi possível abrir a porta COM%1 (%2)."_s.arg(Porta).arg(dispositivo));
    const QByteArray bytes = ToWindows1252(Texto);
    qsizetype enviados = 0;
    // write() may accept only part: if 60 of 100 bytes are taken, the next call offers the
    // remaining 40. A call interrupted by a signal is repeated, and a result of zero counts as
    // failure so that the loop cannot run for ever.
    while (enviados < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + enviados, size_t(bytes.size() - enviados));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            throw Exception(u"Erro de gravação no arquivo %1: %2"_s.arg(dispositivo, QString::fromLocal8Bit(strerror(errno))));
        }
        enviados += n;
    }
    ::close(fd);
}

// Mail body ------------------------------------------------------------------------------------

namespace {
int TamanhoHtml(double pontos) {
    if (pontos <= 9) return 1;
    if (pontos <= 11) return 2;
    if (pontos <= 13) return 3;
    if (pontos <= 17) return 4;
    if (pontos <= 21) return 5;
    if (pontos < 32) return 6;
    return 7;
}

QString EscapaHtml(QChar c) {
    switch (c.unicode()) {
    case '<': return u"&lt;"_s;
    case '>': return u"&gt;"_s;
    case '&': return u"&amp;"_s;
    case '"': return u"&quot;"_s;
    default: return QString(c);
    }
}
}  // namespace

QString RichEditToHtml(QTextEdit* Editor, const QString& Rodape) {
    // Tag slots: bold, underline, italic, font, centre, right alignment.
    QString atual[6], anterior[6];
    QString corpo;
    const QTextDocument* doc = Editor->document();
    const QString texto = doc->toPlainText();
    const QFont padrao = Editor->font();
    // Goes one step past the last character, so that even an empty document gets its set of tags.
    for (qsizetype pos = 0; pos <= texto.size(); ++pos) {
        QTextCursor c(const_cast<QTextDocument*>(doc));
        // charFormat() describes the character before the cursor, so the cursor stands one after
        // pos. For a line break that is already the next paragraph, whose tags are therefore
        // written before the <br>.
        c.setPosition(int(std::min<qsizetype>(pos + 1, texto.size())));
        const QTextCharFormat f = c.charFormat();
        const QFont fonte = f.font();
        const Qt::Alignment al = c.blockFormat().alignment();
        atual[0] = fonte.bold() ? u"<b>"_s : u"</b>"_s;
        atual[1] = fonte.underline() ? u"<u>"_s : u"</u>"_s;
        atual[2] = fonte.italic() ? u"<i>"_s : u"</i>"_s;
        // No brush means that no colour was set, which is written as black.
        const QColor cor = f.foreground().style() == Qt::NoBrush ? QColor(Qt::black) : f.foreground().color();
        const QString familia = fonte.family().isEmpty() ? padrao.family() : fonte.family();
        // A font sized in pixels reports no point size, so the editor's own size is used.
        const double pontos = fonte.pointSizeF() > 0 ? fonte.pointSizeF() : padrao.pointSizeF();
        atual[3] = u"</font><font face=\"%1\" size=%2 color=\"%3\">"_s
                       .arg(familia)
                       .arg(TamanhoHtml(pontos))
                       .arg(cor.name(QColor::HexRgb).toUpper());
        atual[4] = (al & Qt::AlignHCenter) ? u"<center>"_s : u"</center>"_s;
        atual[5] = (al & Qt::AlignRight) ? u"<div align=\"right\">"_s : u"</div>"_s;
        // Tags are written only when a slot changes. The first round differs from the empty slots
        // and writes all six, closing forms included; after that, a bold "b" following a plain "a"
        // adds just "<b>" between them.
        for (int i = 0; i < 6; ++i)
            if (atual[i] != anterior[i]) {
                corpo += atual[i];
                anterior[i] = atual[i];
            }
        if (pos < texto.size()) {
            const QChar ch = texto[pos];
            if (ch == QChar::ParagraphSeparator || ch == QLatin1Char('\n')) corpo += u"<br>\r\n"_s;
            else corpo += EscapaHtml(ch);
        }
    }
    // Rodape is inserted without escaping, so it can carry markup, and plain text must be escaped
    // before it is passed.
    return u"<html><body><FONT FACE=\"Verdana, sans-serif\"><FONT SIZE=2>"_s + corpo + Rodape +
           u"</FONT></FONT></body></html>"_s;
}
