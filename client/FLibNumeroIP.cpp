#include "client/FLibNumeroIP.h"

#include "client/FLibDirectoryDialog.h"
#include "client/LibDadosSeguranca.h"
#include "client/LibFormModal.h"
#include "components/CLibEditChar.h"
#include "components/CLibEditNum.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibFuncoesSistema.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {
// Filled by LeConfiguracaoServidor.
QString gIpServidor;
QString gNomeServidor;
int gPortaServidor = 0;
QString gCaminhoAtualizacao;

const QString kSecaoAtualizacao = QStringLiteral("Atualização");

QString Aspas(const QString& s) {
    return QLatin1Char('"') + s + QLatin1Char('"');
}
} // namespace

QString PegaIpServidor() {
    return gIpServidor;
}
QString PegaNomeServidor() {
    return gNomeServidor;
}
int PegaPortaServidor() {
    return gPortaServidor;
}
QString PegaCaminhoAtualizacao() {
    return gCaminhoAtualizacao;
}

QString ArquivoConfiguracao() {
    const QString nome = Ambiente ? Ambiente->ArquivoIni : QString();
    // A full path (a test's, an installation that keeps its settings elsewhere) is taken as is.
    return QFileInfo(nome).isAbsolute() ? nome : PastaPrograma() + nome;
}

QString LeIniConfiguracao(const QString& Secao, const QString& Chave, const QString& Padrao) {
    const QFileInfo f(ArquivoConfiguracao());
    return LeIniString(Secao, Chave, Padrao, f.fileName(), f.absolutePath());
}

void GravaIniConfiguracao(const QString& Secao, const QString& Chave, const QString& Valor) {
    const QFileInfo f(ArquivoConfiguracao());
    GravaIniString(Secao, Chave, Valor, f.fileName(), f.absolutePath());
}

int EmpresaDoTexto(const QString& Texto) {
    bool ok = false;
    const int v = Texto.trimmed().toInt(&ok);
    return ok ? v : 0;
}

// --- the dialog ----------------------------------------------------------------------------------

TFNumeroIP::TFNumeroIP(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FNumeroIP"));
    setWindowTitle(QStringLiteral("Nome e IP do Computador Servidor"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* grade = new QGridLayout(this);
    auto rotulo = [&](const char* texto, QWidget* controle, int linha) {
        auto* l = new QLabel(QString::fromUtf8(texto), this);
        l->setBuddy(controle);
        grade->addWidget(l, linha, 0);
        grade->addWidget(controle, linha, 1);
        return l;
    };
    EcNumeroIP = new TCvEditChar(this);
    EcNumeroIP->setObjectName(QStringLiteral("EcNumeroIP"));
    EcNumeroIP->SetMaxLength(15);
    ENPorta = new TCvEditNum(this);
    ENPorta->setObjectName(QStringLiteral("ENPorta"));
    ENPorta->SetPicture(QStringLiteral("99999"));
    ENPorta->Corvane()->Obrigatorio = true;
    EcNomeServidor = new TCvEditChar(this);
    EcNomeServidor->setObjectName(QStringLiteral("EcNomeServidor"));
    EcNomeServidor->SetMaxLength(60);
    ECCaminhoAtualizacao = new TCvEditChar(this);
    ECCaminhoAtualizacao->setObjectName(QStringLiteral("ECCaminhoAtualizacao"));
    ECCaminhoAtualizacao->SetMaxLength(250);
    EcNumeroIP->Corvane()->SetLabelAssociado(rotulo("Número IP do Servidor", EcNumeroIP, 0));
    ENPorta->Corvane()->SetLabelAssociado(rotulo("Porta", ENPorta, 1));
    EcNomeServidor->Corvane()->SetLabelAssociado(rotulo("Nome do Servidor", EcNomeServidor, 2));
    auto* linhaCaminho = new QHBoxLayout;
    linhaCaminho->addWidget(ECCaminhoAtualizacao, 1);
    BtnPastas = new QPushButton(QStringLiteral("..."), this);
    BtnPastas->setObjectName(QStringLiteral("BtnPastas"));
    BtnPastas->setFocusPolicy(Qt::NoFocus);
    linhaCaminho->addWidget(BtnPastas);
    auto* lCaminho = new QLabel(QStringLiteral("Caminho para Atualização"), this);
    grade->addWidget(lCaminho, 3, 0);
    grade->addLayout(linhaCaminho, 3, 1);
    ECCaminhoAtualizacao->Corvane()->SetLabelAssociado(lCaminho);

    BtnObterIP = new QPushButton(QStringLiteral("Obter &IP"), this);
    BtnObterIP->setObjectName(QStringLiteral("BtnObterIP"));
    BtnObterIP->setFocusPolicy(Qt::NoFocus);
    BtnObterHost = new QPushButton(QStringLiteral("Obter &Host"), this);
    BtnObterHost->setObjectName(QStringLiteral("BtnObterHost"));
    BtnObterHost->setFocusPolicy(Qt::NoFocus);
    BtnConfirma = new QPushButton(QStringLiteral("&Confirma"), this);
    BtnConfirma->setObjectName(QStringLiteral("BtnConfirma"));
    BtnConfirma->setAutoDefault(false);
    BtnCancela = new QPushButton(QStringLiteral("C&ancela"), this);
    BtnCancela->setObjectName(QStringLiteral("BtnCancela"));
    BtnCancela->setAutoDefault(false);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(BtnObterIP);
    botoes->addWidget(BtnObterHost);
    botoes->addStretch(1);
    botoes->addWidget(BtnConfirma);
    botoes->addWidget(BtnCancela);
    grade->addLayout(botoes, 4, 0, 1, 2);
    setTabOrder(EcNumeroIP, ENPorta);
    setTabOrder(ENPorta, EcNomeServidor);
    setTabOrder(EcNomeServidor, ECCaminhoAtualizacao);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    connect(EcNomeServidor, &QLineEdit::textEdited, this,
            [this](const QString& t) { ECCaminhoAtualizacao->setText(CaminhoAtualizacaoDe(t)); });
    const TValida valida = [this](QObject*, bool& v) { ValidaNome(v); };
    EcNomeServidor->SetOnValida(valida);
    ECCaminhoAtualizacao->SetOnValida(valida);
    connect(BtnPastas, &QPushButton::clicked, this, &TFNumeroIP::EscolhePasta);
    connect(BtnObterIP, &QPushButton::clicked, this, &TFNumeroIP::ObtemIPServidor);
    connect(BtnObterHost, &QPushButton::clicked, this, &TFNumeroIP::ObtemHostServidor);
    connect(BtnConfirma, &QPushButton::clicked, this, &TFNumeroIP::Confirma);
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
}

QString TFNumeroIP::CaminhoAtualizacaoDe(const QString& NomeServidor) {
    return QStringLiteral("\\\\") + NomeServidor.trimmed() + QStringLiteral("\\Arquivos Comuns\\Versao");
}

void TFNumeroIP::EscolhePasta() {
    QString pasta;
    SelecionaDiretorio(ECCaminhoAtualizacao->text(), pasta);
    if (!pasta.isEmpty()) ECCaminhoAtualizacao->setText(pasta);
}

void TFNumeroIP::ObtemIPServidor() {
    const QString nome = EcNomeServidor->text().trimmed();
    if (nome.isEmpty()) {
        Mensagem(QStringLiteral("Informe o Nome do Computador Servidor."), 2);
        EcNomeServidor->setFocus();
        return;
    }
    const QString ip = ObtemIP(nome);
    if (ip.isEmpty()) {
        Mensagem(QStringLiteral("Servidor não encontrado."), 2);
        EcNomeServidor->setFocus();
        return;
    }
    EcNumeroIP->setText(ip);
}

void TFNumeroIP::ObtemHostServidor() {
    const QString ip = EcNumeroIP->text().trimmed();
    if (ip.isEmpty()) {
        Mensagem(QStringLiteral("Informe o número de IP do Computador Servidor."), 2);
        EcNumeroIP->setFocus();
        return;
    }
    if (ip == QLatin1String("127.0.0.1")) {
        EcNomeServidor->setText(QStringLiteral("LocalHost"));
        return;
    }
    const QString host = ObtemHost(ip);
    if (host.isEmpty()) {
        Mensagem(QStringLiteral("Servidor não encontrado."), 2);
        EcNumeroIP->setFocus();
        return;
    }
    EcNomeServidor->setText(host);
}

void TFNumeroIP::ValidaNome(bool& Valido) {
    const QString nome = EcNomeServidor->text().trimmed();
    const QString ip = EcNumeroIP->text().trimmed();
    if (nome.isEmpty() || ip.isEmpty()) return;
    const QString achado = ObtemIP(nome);
    if (achado.isEmpty()) {
        Mensagem(QStringLiteral("Computador: ") + Aspas(nome) + QStringLiteral(" não encontrado"), 1);
        Valido = false;
        return;
    }
    if (achado == ip) return;
    Valido = false;
    if (Mensagem(QStringLiteral("Computador: ") + Aspas(nome) + QStringLiteral("\rcorresponde ao IP: ") +
                     Aspas(achado) + QStringLiteral(". Corrige ?"),
                 3) == mrYes) {
        EcNumeroIP->setText(achado);
        EcNumeroIP->setFocus();
    } else {
        Mensagem(QStringLiteral("Computador: ") + Aspas(nome) + QStringLiteral("\rnão corresponde ao IP: ") +
                     Aspas(ip),
                 1);
    }
}

bool TFNumeroIP::ValidaControles() {
    for (ICvControleCorvane* c :
         {static_cast<ICvControleCorvane*>(EcNumeroIP), static_cast<ICvControleCorvane*>(ENPorta),
          static_cast<ICvControleCorvane*>(EcNomeServidor),
          static_cast<ICvControleCorvane*>(ECCaminhoAtualizacao)}) {
        if (!c->Corvane()->Valida(c->Corvane()->Control())) {
            c->Corvane()->Control()->setFocus();
            return false;
        }
    }
    return true;
}

void TFNumeroIP::Confirma() {
    if (ValidaControles()) accept();
}

// --- the file ------------------------------------------------------------------------------------

bool EditaConfiguracaoServidor(QString& IpServidor, QString& NomeServidor, int& Porta,
                               QString& CaminhoAtualizacao) {
    TFNumeroIP f;
    f.EcNumeroIP->setText(IpServidor.trimmed().isEmpty() && NomeServidor.trimmed().isEmpty()
                              ? QStringLiteral("127.0.0.1")
                              : IpServidor);
    f.EcNomeServidor->setText(NomeServidor);
    f.ENPorta->SetAsInteger(Porta == 0 ? 211 : Porta);
    f.ECCaminhoAtualizacao->setText(CaminhoAtualizacao);
    if (ExecutaModal(f) != QDialog::Accepted) return false;
    IpServidor = f.EcNumeroIP->text().trimmed();
    NomeServidor = f.EcNomeServidor->text().trimmed();
    Porta = int(f.ENPorta->AsInteger());
    CaminhoAtualizacao = f.ECCaminhoAtualizacao->text().trimmed();
    return true;
}

bool LeIniServidor(QString& IpServidor, QString& NomeServidor, int& Porta, bool lEdita,
                   QString& CaminhoAtualizacao) {
    const QString arquivo = ArquivoConfiguracao();
    if (QFileInfo::exists(arquivo) && !ArquivoPermiteGravacao(arquivo)) {
        Mensagem(
            QStringLiteral("Atributos do arquivo:") + arquivo + QStringLiteral(" não permitem gravação."), 1);
        return false;
    }
    const auto le = [&](const QString& secao, const char* chave, const QString& padrao) {
        return LeIniConfiguracao(secao, QString::fromLatin1(chave), padrao);
    };
    // The company key is written by the program; a hand-edited text that is not a number means
    // no company rather than a start-up that cannot get past the file.
    const int empresa = EmpresaDoTexto(le(QStringLiteral("Client"), "EmpresaSelecionada", QString()));
    if (Ambiente) {
        // No connection yet: the company's row is loaded after the login.
        Ambiente->SetPkEmpresa(empresa);
        Ambiente->SetEnvioEmailOutLook(
            le(QStringLiteral("Client"), "EnvioEmailOutLook", QStringLiteral("N")) == QLatin1String("S"));
        Ambiente->SetExtensaoRelatorio(
            le(QStringLiteral("Client"), "ExtensaoRelatorio", QStringLiteral("TXT")));
    }
    IpServidor = le(QStringLiteral("Server"), "IpServer", QString());
    NomeServidor = le(QStringLiteral("Server"), "NomeServer", QString());
    Porta = EmpresaDoTexto(le(QStringLiteral("Server"), "PortaServer", QStringLiteral("211")));
    CaminhoAtualizacao = le(kSecaoAtualizacao, "Path", QString());
    if (!lEdita && (!NomeServidor.trimmed().isEmpty() || !IpServidor.trimmed().isEmpty())) return true;
    if (!EditaConfiguracaoServidor(IpServidor, NomeServidor, Porta, CaminhoAtualizacao)) return false;
    GravaIniConfiguracao(QStringLiteral("Server"), QStringLiteral("IpServer"), IpServidor);
    GravaIniConfiguracao(QStringLiteral("Server"), QStringLiteral("NomeServer"), NomeServidor);
    GravaIniConfiguracao(QStringLiteral("Server"), QStringLiteral("PortaServer"), QString::number(Porta));
    GravaIniConfiguracao(kSecaoAtualizacao, QStringLiteral("Path"), CaminhoAtualizacao);
    return true;
}

bool LeConfiguracaoServidor(bool lEdita) {
    QString ip, nome, caminho;
    int porta = 0;
    if (!LeIniServidor(ip, nome, porta, lEdita, caminho)) return false;
    gIpServidor = ip;
    gNomeServidor = nome;
    gPortaServidor = porta;
    gCaminhoAtualizacao = caminho;
    return true;
}
