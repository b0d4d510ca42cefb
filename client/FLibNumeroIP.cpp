/*
 * Reads the client's connection settings from the configuration file, asks for them in a dialog
 * when they are missing or unusable, and writes back what was confirmed. LeConfiguracaoServidor
 * drives this through LeIniServidor, which opens the dialog by EditaConfiguracaoServidor. The four
 * values reach the file-level variables only after success, so the Pega functions give empty texts
 * and port 0 until then. Inside the dialog, Confirma accepts only when ValidaControles has passed
 * the four edits.
 */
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

using namespace Qt::StringLiterals;

namespace {
// Filled by LeConfiguracaoServidor.
QString gIpServidor;
QString gNomeServidor;
int gPortaServidor = 0;
QString gCaminhoAtualizacao;

const QString kSecaoAtualizacao = u"Atualização"_s;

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

// Name and folder are joined without a separator, so PastaPrograma() has to end in one. While
// Ambiente is null the name is empty and the result is the program's folder alone.
QString ArquivoConfiguracao() {
    const QString nome = Ambiente ? Ambiente->ArquivoIni : QString();
    // A full path (a test's, an installation that keeps its settings elsewhere) is taken as is.
    return QFileInfo(nome).isAbsolute() ? nome : PastaPrograma() + nome;
}

QString LeIniConfiguracao(const QString& Secao, const QString& Chave, const QString& Padrao) {
    // LeIniString takes file name and folder apart, so the full path is split here;
    // GravaIniConfiguracao splits it the same way, and both work on the same file.
    const QFileInfo f(ArquivoConfiguracao());
    return LeIniString(Secao, Chave, Padrao, f.fileName(), f.absolutePath());
}

void GravaIniConfiguracao(const QString& Secao, const QString& Chave, const QString& Valor) {
    const QFileInfo f(ArquivoConfiguracao());
    GravaIniString(Secao, Chave, Valor, f.fileName(), f.absolutePath());
}

// Zero is refused as well, which matters because EmpresaDoTexto gives 0 for a port text that is
// not a number.
bool PortaValida(qint64 Porta) {
    return Porta >= 1 && Porta <= 65535;
}

// The whole trimmed text has to be a number that fits an int: " 12 " gives 12, while "12a", an
// empty text and a number too large give 0. LeIniServidor reads the port with it too.
int EmpresaDoTexto(const QString& Texto) {
    bool ok = false;
    const int v = Texto.trimmed().toInt(&ok);
    return ok ? v : 0;
}

// --- the dialog ----------------------------------------------------------------------------------

TFNumeroIP::TFNumeroIP(QWidget* parent) : QDialog(parent) {
    setObjectName(u"FNumeroIP"_s);
    setWindowTitle(u"Nome e IP do Computador Servidor"_s);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* grade = new QGridLayout(this);
    // Puts label and control in one grid row and hands the label back for SetLabelAssociado. The
    // update path is laid out by hand below, because its cell holds a layout with the edit and the
    // "..." button.
    auto rotulo = [&](const char* texto, QWidget* controle, int linha) {
        auto* l = new QLabel(QString::fromUtf8(texto), this);
        l->setBuddy(controle);
        grade->addWidget(l, linha, 0);
        grade->addWidget(controle, linha, 1);
        return l;
    };
    EcNumeroIP = new TCvEditChar(this);
    EcNumeroIP->setObjectName(u"EcNumeroIP"_s);
    EcNumeroIP->SetMaxLength(15);
    ENPorta = new TCvEditNum(this);
    ENPorta->setObjectName(u"ENPorta"_s);
    ENPorta->SetPicture(u"99999"_s);
    ENPorta->Corvane()->Obrigatorio = true;
    EcNomeServidor = new TCvEditChar(this);
    EcNomeServidor->setObjectName(u"EcNomeServidor"_s);
    EcNomeServidor->SetMaxLength(60);
    ECCaminhoAtualizacao = new TCvEditChar(this);
    ECCaminhoAtualizacao->setObjectName(u"ECCaminhoAtualizacao"_s);
    ECCaminhoAtualizacao->SetMaxLength(250);
    EcNumeroIP->Corvane()->SetLabelAssociado(rotulo("Número IP do Servidor", EcNumeroIP, 0));
    ENPorta->Corvane()->SetLabelAssociado(rotulo("Porta", ENPorta, 1));
    EcNomeServidor->Corvane()->SetLabelAssociado(rotulo("Nome do Servidor", EcNomeServidor, 2));
    auto* linhaCaminho = new QHBoxLayout;
    linhaCaminho->addWidget(ECCaminhoAtualizacao, 1);
    BtnPastas = new QPushButton(u"..."_s, this);
    BtnPastas->setObjectName(u"BtnPastas"_s);
    // Without a focus policy a click on the button leaves the keyboard focus in the edit where the
    // user was, and Tab passes the button by. The two "Obter" buttons are set the same way.
    BtnPastas->setFocusPolicy(Qt::NoFocus);
    linhaCaminho->addWidget(BtnPastas);
    auto* lCaminho = new QLabel(u"Caminho para Atualização"_s, this);
    grade->addWidget(lCaminho, 3, 0);
    grade->addLayout(linhaCaminho, 3, 1);
    ECCaminhoAtualizacao->Corvane()->SetLabelAssociado(lCaminho);

    BtnObterIP = new QPushButton(u"Obter &IP"_s, this);
    BtnObterIP->setObjectName(u"BtnObterIP"_s);
    BtnObterIP->setFocusPolicy(Qt::NoFocus);
    BtnObterHost = new QPushButton(u"Obter &Host"_s, this);
    BtnObterHost->setObjectName(u"BtnObterHost"_s);
    BtnObterHost->setFocusPolicy(Qt::NoFocus);
    BtnConfirma = new QPushButton(u"&Confirma"_s, this);
    BtnConfirma->setObjectName(u"BtnConfirma"_s);
    // With auto-default off QDialog does not promote this button to its default one, so the dialog
    // does not turn Enter in an edit into a confirmation.
    BtnConfirma->setAutoDefault(false);
    BtnCancela = new QPushButton(u"C&ancela"_s, this);
    BtnCancela->setObjectName(u"BtnCancela"_s);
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

    // textEdited comes from the user's typing and not from setText. Typing a name therefore
    // rebuilds the update path, replacing one picked before, while a name put in by
    // EditaConfiguracaoServidor or ObtemHostServidor leaves the path alone.
    connect(EcNomeServidor, &QLineEdit::textEdited, this,
            [this](const QString& t) { ECCaminhoAtualizacao->setText(CaminhoAtualizacaoDe(t)); });
    // a port is a number from 1 to 65535: a larger one would be cut to another port silently
    ENPorta->SetOnValida([this](QObject*, bool& v) {
        if (PortaValida(int(ENPorta->AsInteger()))) return;
        Mensagem(u"Porta inválida. Informe um número entre 1 e 65535."_s, 1);
        v = false;
    });
    // Name and path edits share one check, which compares the name with the address and does not
    // look at the path.
    const TValida valida = [this](QObject*, bool& v) { ValidaNome(v); };
    EcNomeServidor->SetOnValida(valida);
    ECCaminhoAtualizacao->SetOnValida(valida);
    connect(BtnPastas, &QPushButton::clicked, this, &TFNumeroIP::EscolhePasta);
    connect(BtnObterIP, &QPushButton::clicked, this, &TFNumeroIP::ObtemIPServidor);
    connect(BtnObterHost, &QPushButton::clicked, this, &TFNumeroIP::ObtemHostServidor);
    connect(BtnConfirma, &QPushButton::clicked, this, &TFNumeroIP::Confirma);
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
}

// The name is trimmed before it is joined: " SRV1 " gives \\SRV1\Arquivos Comuns\Versao.
QString TFNumeroIP::CaminhoAtualizacaoDe(const QString& NomeServidor) {
    return u"\\\\"_s + NomeServidor.trimmed() + u"\\Arquivos Comuns\\Versao"_s;
}

void TFNumeroIP::EscolhePasta() {
    QString pasta;
    SelecionaDiretorio(ECCaminhoAtualizacao->text(), pasta);
    // A cancelled choice comes back empty and must not wipe the path already in the edit.
    if (!pasta.isEmpty()) ECCaminhoAtualizacao->setText(pasta);
}

void TFNumeroIP::ObtemIPServidor() {
    const QString nome = EcNomeServidor->text().trimmed();
    if (nome.isEmpty()) {
        Mensagem(u"Informe o Nome do Computador Servidor."_s, 2);
        EcNomeServidor->setFocus();
        return;
    }
    // An empty answer is taken as not found; the address edit then keeps its text and the focus
    // goes back to the name, the value to correct.
    const QString ip = ObtemIP(nome);
    if (ip.isEmpty()) {
        Mensagem(u"Servidor não encontrado."_s, 2);
        EcNomeServidor->setFocus();
        return;
    }
    EcNumeroIP->setText(ip);
}

void TFNumeroIP::ObtemHostServidor() {
    const QString ip = EcNumeroIP->text().trimmed();
    if (ip.isEmpty()) {
        Mensagem(u"Informe o número de IP do Computador Servidor."_s, 2);
        EcNumeroIP->setFocus();
        return;
    }
    // The loopback address is answered here with a fixed name, without a lookup.
    if (ip == QLatin1String("127.0.0.1")) {
        EcNomeServidor->setText(u"LocalHost"_s);
        return;
    }
    const QString host = ObtemHost(ip);
    if (host.isEmpty()) {
        Mensagem(u"Servidor não encontrado."_s, 2);
        EcNumeroIP->setFocus();
        return;
    }
    EcNomeServidor->setText(host);
}

// Valido is only ever lowered to false, never set to true, so the caller has to pass it in as
// true. Each call with both fields filled looks the name up again.
void TFNumeroIP::ValidaNome(bool& Valido) {
    const QString nome = EcNomeServidor->text().trimmed();
    const QString ip = EcNumeroIP->text().trimmed();
    // With only one of the two given there is nothing to compare, and the name passes.
    if (nome.isEmpty() || ip.isEmpty()) return;
    const QString achado = ObtemIP(nome);
    if (achado.isEmpty()) {
        Mensagem(u"Computador: "_s + Aspas(nome) + u" não encontrado"_s, 1);
        Valido = false;
        return;
    }
    if (achado == ip) return;
    // Refused before the question is asked, so even an accepted correction does not pass this
    // time. The user first sees the new address in the edit; on the next check the name's address
    // equals the edit's and the test above lets it through, provided the lookup gives the same
    // answer. After a "no" the pair stays refused.
    Valido = false;
    if (Mensagem(u"Computador: "_s + Aspas(nome) + u"\rcorresponde ao IP: "_s +
                     Aspas(achado) + u". Corrige ?"_s,
                 3) == mrYes) {
        EcNumeroIP->setText(achado);
        EcNumeroIP->setFocus();
    } else {
        Mensagem(u"Computador: "_s + Aspas(nome) + u"\rnão corresponde ao IP: "_s +
                     Aspas(ip),
                 1);
    }
}

bool TFNumeroIP::ValidaControles() {
    // The edits are of two classes, so each is cast to the interface they share to fit in one
    // list.
    for (ICvControleCorvane* c :
         {static_cast<ICvControleCorvane*>(EcNumeroIP), static_cast<ICvControleCorvane*>(ENPorta),
          static_cast<ICvControleCorvane*>(EcNomeServidor),
          static_cast<ICvControleCorvane*>(ECCaminhoAtualizacao)}) {
        // Stops at the first control that refuses and puts the focus there; those after it wait
        // for the next Confirma.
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
    // The local address is proposed only when both name and address are blank. A name without an
    // address leaves the address empty for the user to fill or obtain.
    f.EcNumeroIP->setText(IpServidor.trimmed().isEmpty() && NomeServidor.trimmed().isEmpty()
                              ? u"127.0.0.1"_s
                              : IpServidor);
    f.EcNomeServidor->setText(NomeServidor);
    // Only 0, a port missing or unreadable, becomes 211; another invalid number is passed to the
    // edit as it is, to be corrected.
    f.ENPorta->SetAsInteger(Porta == 0 ? 211 : Porta);
    f.ECCaminhoAtualizacao->setText(CaminhoAtualizacao);
    // The arguments are written only below this line, so a cancel leaves the caller's values as
    // they came in.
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
    // Checked before anything is read, because the dialog may have to write the answers back. A
    // file that does not exist yet passes: the defaults are read and the dialog asks.
    if (QFileInfo::exists(arquivo) && !ArquivoPermiteGravacao(arquivo)) {
        Mensagem(
            u"Atributos do arquivo:"_s + arquivo + u" não permitem gravação."_s, 1);
        return false;
    }
    const auto le = [&](const QString& secao, const char* chave, const QString& padrao) {
        return LeIniConfiguracao(secao, QString::fromLatin1(chave), padrao);
    };
    // The company key is written by the program; a hand-edited text that is not a number means
    // no company rather than a start-up that cannot get past the file.
    const int empresa = EmpresaDoTexto(le(u"Client"_s, "EmpresaSelecionada", QString()));
    if (Ambiente) {
        // No connection yet: the company's row is loaded after the login.
        Ambiente->SetPkEmpresa(empresa);
        // Only an exact "S" turns this on; a missing key counts as "N".
        Ambiente->SetEnvioEmailOutLook(
            le(u"Client"_s, "EnvioEmailOutLook", u"N"_s) == QLatin1String("S"));
        Ambiente->SetExtensaoRelatorio(
            le(u"Client"_s, "ExtensaoRelatorio", u"TXT"_s));
    }
    IpServidor = le(u"Server"_s, "IpServer", QString());
    NomeServidor = le(u"Server"_s, "NomeServer", QString());
    // A missing key gives 211, which is valid. A text such as "abc" gives 0, fails PortaValida
    // below and so opens the dialog, where 211 is proposed.
    Porta = EmpresaDoTexto(le(u"Server"_s, "PortaServer", u"211"_s));
    CaminhoAtualizacao = le(kSecaoAtualizacao, "Path", QString());
    // a port outside 1..65535 written by hand in the file is asked for again, with the rest
    if (!lEdita && (!NomeServidor.trimmed().isEmpty() || !IpServidor.trimmed().isEmpty()) &&
        PortaValida(Porta))
        return true;
    // On a cancel nothing is written, but the arguments and Ambiente already hold what was read
    // from the file.
    if (!EditaConfiguracaoServidor(IpServidor, NomeServidor, Porta, CaminhoAtualizacao)) return false;
    GravaIniConfiguracao(u"Server"_s, u"IpServer"_s, IpServidor);
    GravaIniConfiguracao(u"Server"_s, u"NomeServer"_s, NomeServidor);
    GravaIniConfiguracao(u"Server"_s, u"PortaServer"_s, QString::number(Porta));
    GravaIniConfiguracao(kSecaoAtualizacao, u"Path"_s, CaminhoAtualizacao);
    return true;
}

bool LeConfiguracaoServidor(bool lEdita) {
    // Read into locals because LeIniServidor changes its arguments even when it returns false; the
    // values in use are replaced together or not at all.
    QString ip, nome, caminho;
    int porta = 0;
    if (!LeIniServidor(ip, nome, porta, lEdita, caminho)) return false;
    gIpServidor = ip;
    gNomeServidor = nome;
    gPortaServidor = porta;
    gCaminhoAtualizacao = caminho;
    return true;
}
