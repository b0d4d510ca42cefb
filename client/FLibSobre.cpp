/*
 * Builds a modal box that describes the executable, the server and this computer as plain text
 * that support can read or get by e-mail. Showing the box fills the panel, editing the server
 * settings can fill it again, and the e-mail button sends the text the panel holds at that moment.
 * The report is written by two helpers that append at the end, so the order of the calls is the
 * order of the lines. The database is read before the old text is cleared.
 */
#include "client/FLibSobre.h"

#include "client/FLibNumeroIP.h"
#include "client/LibFormModal.h"
#include "framework/CLibMail.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoes.h"
#include "framework/LibFuncoesSistema.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/remote/RemoteDataProvider.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLibraryInfo>
#include <QPushButton>
#include <QStorageInfo>
#include <QTextEdit>
#include <QVBoxLayout>
#include <dlfcn.h>

using namespace Qt::StringLiterals;

// A const at namespace scope is private to its file by default; the extern declarations in the
// included header are what let other files link to these two.
const char* const SiteCorvane = "www.corvane.com.br";
const char* const EmailSuporteCorvane = "suporte@corvane.com.br";

namespace {

// In Qt's format MM is the month and mm the minutes, and hh without an AM/PM mark runs from 00 to
// 23, so a quarter past two in the afternoon ends in "14:15".
QString DataHora(const QDateTime& d) {
    return d.toString(u"dd/MM/yyyy - hh:mm"_s);
}

// The file of a shared library this program uses, found through the loader.
QString ArquivoBiblioteca(const void* simbolo) {
    // dladdr finds the loaded object that contains an address. A null address, which dlsym gives
    // for a symbol that is not loaded, returns an empty path, and the report takes that as "not
    // found".
    Dl_info info{};
    if (simbolo && dladdr(simbolo, &info) && info.dli_fname) return QString::fromLocal8Bit(info.dli_fname);
    return {};
}

// Moves to the end before inserting, because the user may have put the cursor elsewhere in the
// text. The line break gets a plain format, so bold and underline stop at the heading's last
// letter.
void Titulo(QTextEdit* e, const QString& texto) {
    QTextCharFormat f;
    f.setFontWeight(QFont::Bold);
    f.setFontUnderline(true);
    QTextCursor c = e->textCursor();
    c.movePosition(QTextCursor::End);
    c.insertText(texto, f);
    c.insertText(u"\n"_s, QTextCharFormat());
    e->setTextCursor(c);
}

// Passes an empty format explicitly: without one, insertText would take on the format of the text
// before the cursor.
void Linha(QTextEdit* e, const QString& texto) {
    QTextCursor c = e->textCursor();
    c.movePosition(QTextCursor::End);
    c.insertText(texto + QLatin1Char('\n'), QTextCharFormat());
    e->setTextCursor(c);
}

} // namespace

// Only builds the widgets. The system's name and the final window title are filled in by
// MostraSobre, and the panel by showEvent.
TLibSobre::TLibSobre(QWidget* parent) : QDialog(parent) {
    setObjectName(u"LibSobre"_s);
    setWindowTitle(u"Sobre o "_s);
    auto* v = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    imgLogo = new QLabel(this);
    imgLogo->setObjectName(u"imgLogo"_s);
    topo->addWidget(imgLogo);
    auto* nomes = new QVBoxLayout;
    LblSistema = new QLabel(this);
    LblSistema->setObjectName(u"LblSistema"_s);
    QFont f = LblSistema->font();
    f.setPointSize(20);
    f.setBold(true);
    LblSistema->setFont(f);
    LblSistema->setStyleSheet(u"color: navy"_s);
    nomes->addWidget(LblSistema);
    LblSite = new QLabel(QString::fromLatin1(SiteCorvane), this);
    LblSite->setObjectName(u"LblSite"_s);
    LblSite->setCursor(Qt::PointingHandCursor);
    nomes->addWidget(LblSite);
    topo->addLayout(nomes, 1);
    v->addLayout(topo);
    REInformacoes = new QTextEdit(this);
    REInformacoes->setObjectName(u"REInformacoes"_s);
    REInformacoes->setReadOnly(true);
    REInformacoes->setMinimumSize(480, 360);
    v->addWidget(REInformacoes, 1);
    auto* botoes = new QHBoxLayout;
    BtnEditaIni = new QPushButton(u"Edita .INI"_s, this);
    BtnEditaIni->setObjectName(u"BtnEditaIni"_s);
    BtnEmail = new QPushButton(u"Email"_s, this);
    BtnEmail->setObjectName(u"BtnEmail"_s);
    BtnFechar = new QPushButton(u"&Fechar"_s, this);
    BtnFechar->setObjectName(u"BtnFechar"_s);
    BtnFechar->setDefault(true);
    botoes->addWidget(BtnEditaIni);
    botoes->addWidget(BtnEmail);
    botoes->addStretch(1);
    botoes->addWidget(BtnFechar);
    v->addLayout(botoes);
    connect(BtnFechar, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnEditaIni, &QPushButton::clicked, this, &TLibSobre::EditaIni);
    connect(BtnEmail, &QPushButton::clicked, this, &TLibSobre::EnviaInformacoes);
    connect(LblSite, &QLabel::linkActivated, this,
            [this](const QString&) { AbreUrl(this, LblSite->text()); });
    LblSite->setText(u"<a href=\"%1\">%1</a>"_s.arg(QString::fromLatin1(SiteCorvane)));
}

void TLibSobre::showEvent(QShowEvent* e) {
    // Filled when shown rather than when built, so the times, memory and disk figures belong to
    // the moment the box appears.
    QDialog::showEvent(e);
    MontaInformacoes();
}

void TLibSobre::MontaInformacoes() {
    // The server's part first: a failure leaves the panel as it was.
    QString versaoBanco, atualizadoEm, dataAtual;
    // Without a connection the three texts stay empty and their lines appear with a label and no
    // value.
    if (Ambiente && Ambiente->RemoteServer) {
        // The dataset receives this provider's address, so the provider is declared first and
        // therefore destroyed after it.
        TRemoteDataProvider p(Ambiente->RemoteServer, NomeProviderGenerico);
        TClientDataSet cdsInformacoesServidor(u"cdsInformacoesServidor"_s);
        cdsInformacoesServidor.SetProvider(&p);
        // Max with no Group By gives one row even when the table is empty, so the server's date
        // comes back in that case too, with the other two columns null.
        cdsInformacoesServidor.SetCommandText(
            u"Select Max(VersaoBaseDados.Pk) VersaoScript, Max(VersaoBaseDados.DataAtualizacao) "
            "DataAtualizacao, Current_Date DataAtual From VersaoBaseDados"_s);
        cdsInformacoesServidor.Open();
        // Firebird folds unquoted aliases to upper case, hence VERSAOSCRIPT for VersaoScript. A
        // column that is not found gives an empty text instead of a null access.
        const auto campo = [&](const char* n) {
            TField* f = cdsInformacoesServidor.FieldByName(QString::fromLatin1(n));
            return f ? f->AsString() : QString();
        };
        versaoBanco = campo("VERSAOSCRIPT");
        // Ten characters are the length of dd/mm/yyyy, so a time that follows the date is cut off.
        atualizadoEm = campo("DATAATUALIZACAO").left(10);
        dataAtual = campo("DATAATUAL").left(10);
    }
    REInformacoes->clear();
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    Titulo(REInformacoes, u"Informações do Executável"_s);
    Linha(REInformacoes, u"Nome: "_s + exe.fileName());
    Linha(REInformacoes, u"Versão: "_s + (Ambiente ? Ambiente->VersaoSistema : QString()));
    Linha(REInformacoes, u"Local: "_s + PastaPrograma());
    Linha(REInformacoes,
          u"Data: "_s + exe.lastModified().toString(u"dd/MM/yyyy"_s));
    Linha(REInformacoes, u"Hora: "_s + exe.lastModified().toString(u"hh:mm"_s));
    // A file of 1,572,864 bytes divided by 1024 shows as 1536 Kb; trimmed removes the blanks
    // around the formatted number.
    Linha(REInformacoes, u"Tamanho: "_s + StrPicture(exe.size() / 1024.0L, 16, 0).trimmed() +
                             u" Kb"_s);
    Linha(REInformacoes, u"Caminho Atualização: "_s + PegaCaminhoAtualizacao());
    Linha(REInformacoes, {});
    Titulo(REInformacoes, u"Informações do Servidor"_s);
    Linha(REInformacoes, u"IP: "_s + PegaIpServidor());
    Linha(REInformacoes, u"Nome: "_s + PegaNomeServidor());
    Linha(REInformacoes, u"Porta: "_s + QString::number(PegaPortaServidor()));
    Linha(REInformacoes, u"Data Atual: "_s + dataAtual);
    Linha(REInformacoes, u"Versão Banco: "_s + versaoBanco);
    Linha(REInformacoes, u"Atualizado Em: "_s + atualizadoEm);
    Linha(REInformacoes, {});
    Titulo(REInformacoes, u"Informações Locais"_s);
    Linha(REInformacoes, u"Sistema: "_s + VersaoWindows());
    // Starting from zero makes a reading that sets nothing show as 0 Mb rather than as a random
    // number.
    int64_t total = 0, livre = 0;
    MemoriaFisica(total, livre);
    // Whole-number division drops the fraction: 8,589,934,592 bytes show as 8192 Mb.
    Linha(REInformacoes, u"Memória Total: %1 Mb - Livre: %2 Mb"_s
                             .arg(total / (1024 * 1024))
                             .arg(livre / (1024 * 1024)));
    // Describes the volume that holds the current directory, which need not be the one the program
    // was installed on.
    const QStorageInfo disco(QDir::currentPath());
    // Long double keeps the decimals that the two disk lines show: 500,107,862,016 bytes come to
    // about 465.76 Gb.
    const long double giga = 1024.0L * 1024.0L * 1024.0L;
    Linha(REInformacoes, u"Tamanho HD: "_s +
                             StrPicture(disco.bytesTotal() / giga, 16, 2).trimmed() + u" Gb"_s);
    Linha(REInformacoes, u"Espaço Livre: "_s +
                             StrPicture(disco.bytesAvailable() / giga, 16, 2).trimmed() +
                             u" Gb"_s);
    Linha(REInformacoes, u"Data Atual: "_s + DataHora(QDateTime::currentDateTime()));
    // The loopback address stands for this computer: its name is obtained first, and the IP line
    // is then worked out from that name.
    const QString host = ObtemHost(u"127.0.0.1"_s);
    Linha(REInformacoes, u"IP: "_s + ObtemIP(host));
    Linha(REInformacoes, u"Nome: "_s + host);
    Linha(REInformacoes, {});
    // The libraries and files this build depends on, where the loader found them.
    Titulo(REInformacoes, u"Outros Arquivos"_s);
    // Runs in parallel with nomes below, so an entry added to one needs its pair in the other. The
    // dlsym lookups go by name among the libraries already loaded, and give null if the library is
    // absent.
    const QStringList arquivos = {
        ArquivoBiblioteca(reinterpret_cast<const void*>(&qVersion)),
        ArquivoBiblioteca(dlsym(RTLD_DEFAULT, "fb_get_master_interface")),
        ArquivoBiblioteca(dlsym(RTLD_DEFAULT, "curl_easy_init")),
        ArquivoBiblioteca(dlsym(RTLD_DEFAULT, "sodium_init")),
        PastaPrograma() + u"CvReport.bin"_s,
        PastaPrograma() + u"CvReportForm.bin"_s,
    };
    // Names to show when the path is empty. The last two paths are built from the program's folder
    // and cannot be empty, so they need no name here.
    const QStringList nomes = {u"libQt6Core"_s,
                               u"libfbclient"_s,
                               u"libcurl"_s,
                               u"libsodium"_s,
                               QString(),
                               QString()};
    for (int i = 0; i < arquivos.size(); ++i) {
        const QFileInfo f(arquivos[i]);
        // If libcurl is not loaded, arquivos[2] is empty and the line reads "libcurl: Não
        // localizado."; when it is loaded, its full path and file time appear instead.
        const QString nome = arquivos[i].isEmpty() ? nomes[i] : arquivos[i];
        Linha(REInformacoes, nome + u": "_s +
                                 (f.exists() && !arquivos[i].isEmpty() ? DataHora(f.lastModified())
                                                                       : u"Não localizado."_s));
    }
    Linha(REInformacoes, {});
}

// The panel is rebuilt only when the settings routine returns true; otherwise the text on screen
// stays as it was.
void TLibSobre::EditaIni() {
    if (LeConfiguracaoServidor(true)) MontaInformacoes();
}

void TLibSobre::EnviaInformacoes() {
    // toPlainText drops the bold and underline of the headings and keeps the line breaks.
    EnviaEmail(QString::fromLatin1(EmailSuporteCorvane), {}, {}, u"Dados Estação."_s,
               REInformacoes->toPlainText(), {}, false);
}

// The dialog lives on the stack, so ExecutaModal must not return before the box is closed. Without
// an Ambiente the system's name is left blank.
void MostraSobre(QWidget* Owner) {
    TLibSobre f(Owner);
    const QString sistema = Ambiente ? Ambiente->NomeSistema : QString();
    f.setWindowTitle(u"Sobre o Sistema "_s + sistema);
    f.LblSistema->setText(sistema);
    ExecutaModal(f);
}
