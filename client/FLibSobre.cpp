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

const char* const SiteCorvane = "www.corvane.com.br";
const char* const EmailSuporteCorvane = "suporte@corvane.com.br";

namespace {

QString DataHora(const QDateTime& d) {
    return d.toString(QStringLiteral("dd/MM/yyyy - hh:mm"));
}

// The file of a shared library this program uses, found through the loader.
QString ArquivoBiblioteca(const void* simbolo) {
    Dl_info info{};
    if (simbolo && dladdr(simbolo, &info) && info.dli_fname) return QString::fromLocal8Bit(info.dli_fname);
    return {};
}

void Titulo(QTextEdit* e, const QString& texto) {
    QTextCharFormat f;
    f.setFontWeight(QFont::Bold);
    f.setFontUnderline(true);
    QTextCursor c = e->textCursor();
    c.movePosition(QTextCursor::End);
    c.insertText(texto, f);
    c.insertText(QStringLiteral("\n"), QTextCharFormat());
    e->setTextCursor(c);
}

void Linha(QTextEdit* e, const QString& texto) {
    QTextCursor c = e->textCursor();
    c.movePosition(QTextCursor::End);
    c.insertText(texto + QLatin1Char('\n'), QTextCharFormat());
    e->setTextCursor(c);
}

} // namespace

TLibSobre::TLibSobre(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("LibSobre"));
    setWindowTitle(QStringLiteral("Sobre o "));
    auto* v = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    imgLogo = new QLabel(this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    topo->addWidget(imgLogo);
    auto* nomes = new QVBoxLayout;
    LblSistema = new QLabel(this);
    LblSistema->setObjectName(QStringLiteral("LblSistema"));
    QFont f = LblSistema->font();
    f.setPointSize(20);
    f.setBold(true);
    LblSistema->setFont(f);
    LblSistema->setStyleSheet(QStringLiteral("color: navy"));
    nomes->addWidget(LblSistema);
    LblSite = new QLabel(QString::fromLatin1(SiteCorvane), this);
    LblSite->setObjectName(QStringLiteral("LblSite"));
    LblSite->setCursor(Qt::PointingHandCursor);
    nomes->addWidget(LblSite);
    topo->addLayout(nomes, 1);
    v->addLayout(topo);
    REInformacoes = new QTextEdit(this);
    REInformacoes->setObjectName(QStringLiteral("REInformacoes"));
    REInformacoes->setReadOnly(true);
    REInformacoes->setMinimumSize(480, 360);
    v->addWidget(REInformacoes, 1);
    auto* botoes = new QHBoxLayout;
    BtnEditaIni = new QPushButton(QStringLiteral("Edita .INI"), this);
    BtnEditaIni->setObjectName(QStringLiteral("BtnEditaIni"));
    BtnEmail = new QPushButton(QStringLiteral("Email"), this);
    BtnEmail->setObjectName(QStringLiteral("BtnEmail"));
    BtnFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    BtnFechar->setObjectName(QStringLiteral("BtnFechar"));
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
    LblSite->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(QString::fromLatin1(SiteCorvane)));
}

void TLibSobre::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    MontaInformacoes();
}

void TLibSobre::MontaInformacoes() {
    // The server's part first: a failure leaves the panel as it was.
    QString versaoBanco, atualizadoEm, dataAtual;
    if (Ambiente && Ambiente->RemoteServer) {
        TRemoteDataProvider p(Ambiente->RemoteServer, NomeProviderGenerico);
        TClientDataSet cdsInformacoesServidor(QStringLiteral("cdsInformacoesServidor"));
        cdsInformacoesServidor.SetProvider(&p);
        cdsInformacoesServidor.SetCommandText(QStringLiteral(
            "Select Max(VersaoBaseDados.Pk) VersaoScript, Max(VersaoBaseDados.DataAtualizacao) "
            "DataAtualizacao, Current_Date DataAtual From VersaoBaseDados"));
        cdsInformacoesServidor.Open();
        const auto campo = [&](const char* n) {
            TField* f = cdsInformacoesServidor.FieldByName(QString::fromLatin1(n));
            return f ? f->AsString() : QString();
        };
        versaoBanco = campo("VERSAOSCRIPT");
        atualizadoEm = campo("DATAATUALIZACAO").left(10);
        dataAtual = campo("DATAATUAL").left(10);
    }
    REInformacoes->clear();
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    Titulo(REInformacoes, QStringLiteral("Informações do Executável"));
    Linha(REInformacoes, QStringLiteral("Nome: ") + exe.fileName());
    Linha(REInformacoes, QStringLiteral("Versão: ") + (Ambiente ? Ambiente->VersaoSistema : QString()));
    Linha(REInformacoes, QStringLiteral("Local: ") + PastaPrograma());
    Linha(REInformacoes,
          QStringLiteral("Data: ") + exe.lastModified().toString(QStringLiteral("dd/MM/yyyy")));
    Linha(REInformacoes, QStringLiteral("Hora: ") + exe.lastModified().toString(QStringLiteral("hh:mm")));
    Linha(REInformacoes, QStringLiteral("Tamanho: ") + StrPicture(exe.size() / 1024.0L, 16, 0).trimmed() +
                             QStringLiteral(" Kb"));
    Linha(REInformacoes, QStringLiteral("Caminho Atualização: ") + PegaCaminhoAtualizacao());
    Linha(REInformacoes, {});
    Titulo(REInformacoes, QStringLiteral("Informações do Servidor"));
    Linha(REInformacoes, QStringLiteral("IP: ") + PegaIpServidor());
    Linha(REInformacoes, QStringLiteral("Nome: ") + PegaNomeServidor());
    Linha(REInformacoes, QStringLiteral("Porta: ") + QString::number(PegaPortaServidor()));
    Linha(REInformacoes, QStringLiteral("Data Atual: ") + dataAtual);
    Linha(REInformacoes, QStringLiteral("Versão Banco: ") + versaoBanco);
    Linha(REInformacoes, QStringLiteral("Atualizado Em: ") + atualizadoEm);
    Linha(REInformacoes, {});
    Titulo(REInformacoes, QStringLiteral("Informações Locais"));
    Linha(REInformacoes, QStringLiteral("Sistema: ") + VersaoWindows());
    int64_t total = 0, livre = 0;
    MemoriaFisica(total, livre);
    Linha(REInformacoes, QStringLiteral("Memória Total: %1 Mb - Livre: %2 Mb")
                             .arg(total / (1024 * 1024))
                             .arg(livre / (1024 * 1024)));
    const QStorageInfo disco(QDir::currentPath());
    const long double giga = 1024.0L * 1024.0L * 1024.0L;
    Linha(REInformacoes, QStringLiteral("Tamanho HD: ") +
                             StrPicture(disco.bytesTotal() / giga, 16, 2).trimmed() + QStringLiteral(" Gb"));
    Linha(REInformacoes, QStringLiteral("Espaço Livre: ") +
                             StrPicture(disco.bytesAvailable() / giga, 16, 2).trimmed() +
                             QStringLiteral(" Gb"));
    Linha(REInformacoes, QStringLiteral("Data Atual: ") + DataHora(QDateTime::currentDateTime()));
    const QString host = ObtemHost(QStringLiteral("127.0.0.1"));
    Linha(REInformacoes, QStringLiteral("IP: ") + ObtemIP(host));
    Linha(REInformacoes, QStringLiteral("Nome: ") + host);
    Linha(REInformacoes, {});
    // The libraries and files this build depends on, where the loader found them.
    Titulo(REInformacoes, QStringLiteral("Outros Arquivos"));
    const QStringList arquivos = {
        ArquivoBiblioteca(reinterpret_cast<const void*>(&qVersion)),
        ArquivoBiblioteca(dlsym(RTLD_DEFAULT, "fb_get_master_interface")),
        ArquivoBiblioteca(dlsym(RTLD_DEFAULT, "curl_easy_init")),
        ArquivoBiblioteca(dlsym(RTLD_DEFAULT, "sodium_init")),
        PastaPrograma() + QStringLiteral("CvReport.bin"),
        PastaPrograma() + QStringLiteral("CvReportForm.bin"),
    };
    const QStringList nomes = {QStringLiteral("libQt6Core"),
                               QStringLiteral("libfbclient"),
                               QStringLiteral("libcurl"),
                               QStringLiteral("libsodium"),
                               QString(),
                               QString()};
    for (int i = 0; i < arquivos.size(); ++i) {
        const QFileInfo f(arquivos[i]);
        const QString nome = arquivos[i].isEmpty() ? nomes[i] : arquivos[i];
        Linha(REInformacoes, nome + QStringLiteral(": ") +
                                 (f.exists() && !arquivos[i].isEmpty() ? DataHora(f.lastModified())
                                                                       : QStringLiteral("Não localizado.")));
    }
    Linha(REInformacoes, {});
}

void TLibSobre::EditaIni() {
    if (LeConfiguracaoServidor(true)) MontaInformacoes();
}

void TLibSobre::EnviaInformacoes() {
    EnviaEmail(QString::fromLatin1(EmailSuporteCorvane), {}, {}, QStringLiteral("Dados Estação."),
               REInformacoes->toPlainText(), {}, false);
}

void MostraSobre(QWidget* Owner) {
    TLibSobre f(Owner);
    const QString sistema = Ambiente ? Ambiente->NomeSistema : QString();
    f.setWindowTitle(QStringLiteral("Sobre o Sistema ") + sistema);
    f.LblSistema->setText(sistema);
    ExecutaModal(f);
}
