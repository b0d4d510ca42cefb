/*
 * Composes one e-mail in a modal form and sends it. AbreEmailDireto fills the fields and shows the
 * form, which on show loads the sending account into conta_ through the provider registered with
 * DefineProvedorContaEmail. Envia then checks the recipients and the account, builds the message
 * from the widgets and hands it to the provider or to mail::SendMail, while MostraEtapa moves the
 * gauge and the status line. A provider has to be registered before the account is loaded, or
 * conta_ comes out empty and Envia refuses to send.
 */
#include "framework/FLibEmailDireto.h"

#include "framework/CLibMail.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibFuncoes.h"
#include "framework/LibFuncoesConfiguracao.h"
#include "framework/LibFuncoesSistema.h"
#include "framework/LibRespostaDialogo.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kTitulo = u"Envio de Email - Corvane"_s;

// The maker's shared senders of automatic messages: replies to them reach nobody.
const char* const kRemetentesSemResposta[] = {"NAORESPONDA@CORVANE.COM.BR", "NAO-RESPONDA@CORVANE.COM.BR",
                                              "NOREPLY@CORVANE.COM.BR"};
const QString kSiteCorvane = u"https://www.corvane.com.br"_s;

// The one place that holds the provider, null until one is registered. As a local static it is
// built on the first call, so registering from another file's start-up code cannot come too early.
std::shared_ptr<TProvedorContaEmail>& Provedor() {
    static std::shared_ptr<TProvedorContaEmail> p;
    return p;
}

// Tells whether the user's account can be used instead of the common one: a single blank field or
// port 0 is enough to refuse it. The sender name and the SSL and TLS flags are not looked at.
bool ContaCompleta(const TContaEmail& c) {
    return !Trim(c.EnvioEmailConta).isEmpty() && !Trim(c.EnvioEmailHost).isEmpty() &&
           !Trim(c.EnvioEmailUsuario).isEmpty() && !Trim(c.EnvioEmailSenha).isEmpty() &&
           c.EnvioEmailPorta != 0;
}

// Errors of the send go to the platform's plain message box, not to the system's dialog.
void CaixaMensagem(QWidget* Pai, const QString& Texto) {
    TPerguntaDialogo p;
    p.Dialogo = u"MessageBox"_s;
    p.Titulo = kTitulo;
    p.Texto = Texto;
    p.Tipo = 1;
    p.Botoes = {u"OK"_s};
    // The box below opens only when PerguntaRespondedor gives no answer. Dialogo differs from the
    // name ExibeMensagem passes, so a responder can tell the two apart.
    if (PerguntaRespondedor(p)) return;
    QMessageBox::critical(Pai, kTitulo, Texto);
}

} // namespace

void DefineProvedorContaEmail(std::shared_ptr<TProvedorContaEmail> P) {
    Provedor() = std::move(P);
}
// Returns a shared copy, so a caller such as Envia keeps its provider alive through the send even
// if another one is registered meanwhile.
std::shared_ptr<TProvedorContaEmail> ProvedorContaEmail() {
    return Provedor();
}

TContaEnvio MontaContaEnvio(const std::optional<TContaEmail>& Usuario,
                            const std::optional<TContaEmail>& Comum, const QString& NomeEmpresa) {
    const bool doUsuario = Usuario && ContaCompleta(*Usuario);
    // A user row with everything filled but port 0 is dropped here, its address included. With no
    // common account either, the result is an empty account, which Envia detects by its blank
    // address or host.
    const TContaEmail c = doUsuario ? *Usuario : Comum.value_or(TContaEmail{});
    TContaEnvio r;
    r.RemetenteEndereco = Trim(c.EnvioEmailConta);
    r.RemetenteNome = NomeEmpresa + u" - via Sistema da Corvane"_s;
    r.Servidor.host = Trim(c.EnvioEmailHost);
    r.Servidor.user = Trim(c.EnvioEmailUsuario);
    r.Servidor.port = c.EnvioEmailPorta;
    // Only an upper-case "S" turns a flag on; an empty value or "s" counts as off.
    r.Servidor.security =
        mail::SecurityFor(c.EnvioEmailUsaSSL == QLatin1String("S"), c.EnvioEmailUsaTLS == QLatin1String("S"));
    // True also when no common account exists, since it only says that the user's own was not
    // used.
    r.DaConfiguracaoComum = !doUsuario;
    const QString senha = Trim(c.EnvioEmailSenha);
    // An empty scrambled value is no password: the unscrambler would only complain about its size.
    r.Servidor.password =
        (c.SenhaEmbaralhada && !senha.isEmpty()) ? Trim(DesembaralhaSenha(senha, 0)) : senha;
    return r;
}

QString RodapeEmail(const QString& RemetenteEndereco) {
    QString r;
    // Upper-casing makes the comparison ignore case, so the entries of kRemetentesSemResposta have
    // to be in upper case and without blanks around them, or they cannot match.
    const QString remetente = RemetenteEndereco.trimmed().toUpper();
    for (const char* s : kRemetentesSemResposta) {
        if (remetente == QLatin1String(s)) {
            r += 
                u"</br></br><b>*** IMPORTANTE: e-mail gerado por sistema, favor não responder ***</b>"_s;
            break;
        }
    }
    r += u"</br></br>E-mail enviado pelo Sistema Lumetra da Corvane - <a href=\"%1\">%2</a>"_s
             .arg(kSiteCorvane, u"www.corvane.com.br"_s);
    return r;
}

// An empty result tells MostraEtapa to leave the previous text standing: while parts are added,
// for instance, the last status stays on screen.
QString TextoEtapaEnvio(mail::SendStep Etapa) {
    using S = mail::SendStep;
    switch (Etapa) {
    case S::Starting:
    case S::StartingEnvelope:
        return u"Iniciando envio."_s;
    case S::Configuring:
        return u"Configurando o e-mail."_s;
    case S::LoggingIn:
        return u"Logando no servidor de e-mail."_s;
    case S::RecipientsTo:
        return u"Processando lista de destinatários."_s;
    case S::RecipientsCc:
        return u"Processando lista CC."_s;
    case S::RecipientsBcc:
        return u"Processando lista BCC."_s;
    case S::ReplyTo:
        return u"Processando lista ReplyTo."_s;
    case S::SendingData:
        return u"Enviando dados."_s;
    case S::LoggingOut:
        return u"Fazendo Logout no servidor de e-mail."_s;
    case S::Finished:
        return u"Terminando e limpando."_s;
    case S::AddingParts:
    case S::Failed:
        return QString();
    }
    return QString();
}

TLibEmailDireto::TLibEmailDireto(QWidget* Owner) : QDialog(Owner) {
    setObjectName(u"LibEmailDireto"_s);
    setWindowTitle(kTitulo);
    resize(760, 520);

    auto* campos = new QGridLayout;
    // Adds one label and edit pair to the grid. The label's object name swaps the three-letter
    // prefix: EdtPara gives LblPara.
    auto linha = [&](int row, const QString& rotulo, const QString& nome) {
        auto* l = new QLabel(rotulo, this);
        l->setObjectName(u"Lbl"_s + nome.mid(3));
        auto* e = new QLineEdit(this);
        e->setObjectName(nome);
        l->setBuddy(e);
        campos->addWidget(l, row, 0);
        campos->addWidget(e, row, 1);
        return e;
    };
    EdtPara = linha(0, u"Para"_s, u"EdtPara"_s);
    EdtCC = linha(1, u"CC"_s, u"EdtCC"_s);
    EdtCCO = linha(2, u"CCO"_s, u"EdtCCO"_s);
    EdtAssunto = linha(3, u"Assunto"_s, u"EdtAssunto"_s);

    auto botaoFormato = [&](const QString& texto, const QString& nome) {
        auto* b = new QToolButton(this);
        b->setObjectName(nome);
        b->setText(texto);
        b->setCheckable(true);
        return b;
    };
    BtnNegrito = botaoFormato(u"N"_s, u"BtnNegrito"_s);
    BtnItalico = botaoFormato(u"I"_s, u"BtnItalico"_s);
    BtnSublinhado = botaoFormato(u"S"_s, u"BtnSublinhado"_s);
    QFont f = BtnNegrito->font();
    f.setBold(true);
    BtnNegrito->setFont(f);
    f = BtnItalico->font();
    f.setItalic(true);
    BtnItalico->setFont(f);
    f = BtnSublinhado->font();
    f.setUnderline(true);
    BtnSublinhado->setFont(f);

    RchCorpo = new QTextEdit(this);
    RchCorpo->setObjectName(u"RchCorpo"_s);
    RchCorpo->setAcceptRichText(true);
    // A toggle acts on the selected text or, with no selection, on what is typed next.
    connect(BtnNegrito, &QToolButton::toggled, this,
            [this](bool on) { RchCorpo->setFontWeight(on ? QFont::Bold : QFont::Normal); });
    connect(BtnItalico, &QToolButton::toggled, this, [this](bool on) { RchCorpo->setFontItalic(on); });
    connect(BtnSublinhado, &QToolButton::toggled, this, [this](bool on) { RchCorpo->setFontUnderline(on); });
    connect(RchCorpo, &QTextEdit::currentCharFormatChanged, this, [this](const QTextCharFormat& cf) {
        // Here the buttons follow the text under the cursor. Without the blockers setChecked would
        // emit toggled and write the format back, so a partly bold selection would turn bold or
        // normal as a whole.
        const QSignalBlocker b1(BtnNegrito), b2(BtnItalico), b3(BtnSublinhado);
        BtnNegrito->setChecked(cf.fontWeight() >= QFont::Bold);
        BtnItalico->setChecked(cf.fontItalic());
        BtnSublinhado->setChecked(cf.fontUnderline());
    });

    PnlAnexos = new QWidget(this);
    PnlAnexos->setObjectName(u"PnlAnexos"_s);
    auto* anexosLayout = new QVBoxLayout(PnlAnexos);
    anexosLayout->setContentsMargins(0, 0, 0, 0);
    auto* lblAnexos = new QLabel(u"Anexos"_s, PnlAnexos);
    lblAnexos->setObjectName(u"LblAnexos"_s);
    LstAnexos = new QListWidget(PnlAnexos);
    LstAnexos->setObjectName(u"LstAnexos"_s);
    LstAnexos->setContextMenuPolicy(Qt::CustomContextMenu);
    LstAnexos->installEventFilter(this);
    anexosLayout->addWidget(lblAnexos);
    anexosLayout->addWidget(LstAnexos);

    PopAnexos = new QMenu(this);
    PopAnexos->setObjectName(u"PopAnexos"_s);
    QAction* adicionar = PopAnexos->addAction(u"Adicionar"_s, this, [this] { EscolheAnexos(); });
    adicionar->setObjectName(u"MnuAdicionar"_s);
    QAction* remover =
        PopAnexos->addAction(u"Remover"_s, this, [this] { RemoveAnexoSelecionado(); });
    remover->setObjectName(u"MnuRemover"_s);
    QAction* abrir = PopAnexos->addAction(u"Abrir"_s, this, [this] { AbreAnexoSelecionado(); });
    abrir->setObjectName(u"MnuAbrir"_s);
    connect(LstAnexos, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopAnexos->popup(LstAnexos->viewport()->mapToGlobal(p)); });
    connect(LstAnexos, &QListWidget::itemDoubleClicked, this, [this] { AbreAnexoSelecionado(); });

    BtnEnviar = new QPushButton(u"Enviar"_s, this);
    BtnEnviar->setObjectName(u"BtnEnviar"_s);
    BtnAnexar = new QPushButton(u"Anexar"_s, this);
    BtnAnexar->setObjectName(u"BtnAnexar"_s);
    // A push button in a QDialog is auto-default unless told otherwise. Enter in an address field
    // would then press one, which could send a half-written message.
    BtnEnviar->setAutoDefault(false);
    BtnAnexar->setAutoDefault(false);
    connect(BtnEnviar, &QPushButton::clicked, this, [this] { Envia(); });
    connect(BtnAnexar, &QPushButton::clicked, this, [this] { EscolheAnexos(); });

    Gauge = new QProgressBar(this);
    Gauge->setObjectName(u"Gauge"_s);
    // The positions are the integer values of mail::SendStep that MostraEtapa passes. QProgressBar
    // ignores a value outside its range, so a step numbered 12 or more would not move the bar.
    Gauge->setRange(0, 11);
    Gauge->hide();
    LblStatus = new QLabel(this);
    LblStatus->setObjectName(u"LblStatus"_s);

    auto* formatos = new QHBoxLayout;
    formatos->addWidget(BtnNegrito);
    formatos->addWidget(BtnItalico);
    formatos->addWidget(BtnSublinhado);
    formatos->addStretch();
    formatos->addWidget(BtnAnexar);
    formatos->addWidget(BtnEnviar);

    auto* corpo = new QHBoxLayout;
    corpo->addWidget(RchCorpo, 1);
    corpo->addWidget(PnlAnexos);

    auto* rodape = new QHBoxLayout;
    rodape->addWidget(LblStatus, 1);
    rodape->addWidget(Gauge);

    auto* raiz = new QVBoxLayout(this);
    raiz->addLayout(campos);
    raiz->addLayout(formatos);
    raiz->addLayout(corpo, 1);
    raiz->addLayout(rodape);
    AjustaPainelAnexos();
}

// Has to run after every change of the list. While the list is empty the panel is hidden and its
// keys and menu are out of reach, so a user adds the first file with the Anexar button.
void TLibEmailDireto::AjustaPainelAnexos() {
    const int largura = LstAnexos->count() > 0 ? 230 : 0;
    PnlAnexos->setFixedWidth(largura);
    PnlAnexos->setVisible(largura > 0);
}

bool TLibEmailDireto::AdicionaAnexo(const QString& Arquivo) {
    const QFileInfo info(Arquivo.trimmed());
    if (Arquivo.trimmed().isEmpty() || !info.isFile()) return false;
    const QString caminho = info.absoluteFilePath();
    // Comparing absolute paths makes a relative and a full spelling of the same file count as one,
    // while files of the same name in different folders both get in.
    if (ArquivosAnexos().contains(caminho)) return false;
    auto* item = new QListWidgetItem(info.fileName(), LstAnexos);
    item->setData(Qt::UserRole, caminho);
    item->setToolTip(caminho);
    AjustaPainelAnexos();
    return true;
}

void TLibEmailDireto::RemoveAnexoSelecionado() {
    const int linha = LstAnexos->currentRow();
    // takeItem hands the item over: it is freed here
    if (linha >= 0) std::unique_ptr<QListWidgetItem>{LstAnexos->takeItem(linha)};
    AjustaPainelAnexos();
}

QStringList TLibEmailDireto::ArquivosAnexos() const {
    QStringList r;
    for (int i = 0; i < LstAnexos->count(); ++i)
        r << LstAnexos->item(i)->data(Qt::UserRole).toString();
    return r;
}

void TLibEmailDireto::EscolheAnexos() {
    const QStringList arquivos = QFileDialog::getOpenFileNames(this, u"Anexar"_s);
    for (const QString& a : arquivos)
        AdicionaAnexo(a);
}

void TLibEmailDireto::AbreAnexoSelecionado() {
    if (const QListWidgetItem* item = LstAnexos->currentItem())
        AbreArquivoNoDesktop(item->data(Qt::UserRole).toString());
}

// Returning true swallows the key, so neither the list nor the dialog acts on it again.
bool TLibEmailDireto::eventFilter(QObject* o, QEvent* e) {
    if (o == LstAnexos && e->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(e)->key()) {
        case Qt::Key_Insert:
            EscolheAnexos();
            return true;
        case Qt::Key_Delete:
            RemoveAnexoSelecionado();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            AbreAnexoSelecionado();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TLibEmailDireto::CarregaConta() {
    std::optional<TContaEmail> usuario, comum;
    if (const auto p = ProvedorContaEmail()) {
        usuario = p->ContaUsuario();
        // The common account is asked for only when the user's cannot be used. MontaContaEnvio
        // makes the same test again, so both have to keep using ContaCompleta.
        if (!usuario || !ContaCompleta(*usuario)) comum = p->ContaConfiguracaoComum();
    }
    conta_ = MontaContaEnvio(usuario, comum, Ambiente ? Ambiente->NomeEmpresa : QString());
    // Set last: when a provider call throws during the first load, the account stays marked as not
    // loaded and Envia tries again.
    contaCarregada_ = true;
}

void TLibEmailDireto::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    LblStatus->clear();
    // A failed load is reported but does not keep the form from opening, so the message can still
    // be written.
    try {
        CarregaConta();
    } catch (const Exception& ex) {
        Mensagem(ex.Message(), 1);
    }
}

void TLibEmailDireto::MostraEtapa(mail::SendStep Etapa) {
    // After Failed the gauge stays where the last step left it.
    if (Etapa != mail::SendStep::Failed) Gauge->setValue(int(Etapa));
    const QString texto = TextoEtapaEnvio(Etapa);
    if (!texto.isEmpty()) LblStatus->setText(texto);
    // The send runs on this thread: let the window repaint, but take no clicks or keys meanwhile.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool TLibEmailDireto::Envia() {
    if (Trim(EdtPara->text()).isEmpty() && Trim(EdtCC->text()).isEmpty() && Trim(EdtCCO->text()).isEmpty()) {
        Mensagem(u"Nenhum destinatário de email informado."_s, 1);
        return false;
    }
    // Empty fields are skipped. The first one that ValidaEmail refuses gets the focus and ends the
    // attempt, in the order Para, CC, CCO.
    for (QLineEdit* edit : {EdtPara, EdtCC, EdtCCO}) {
        if (!Trim(edit->text()).isEmpty() && !ValidaEmail(edit->text())) {
            edit->setFocus();
            return false;
        }
    }
    if (!contaCarregada_) {
        try {
            CarregaConta();
        } catch (const Exception& ex) {
            Mensagem(ex.Message(), 1);
            return false;
        }
    }

    // Neither the user nor the common configuration has an account: say so instead of letting
    // the send fail on an empty sender or host.
    if (conta_.RemetenteEndereco.isEmpty() || conta_.Servidor.host.isEmpty()) {
        CaixaMensagem(this, u"Conta de envio de e-mail não configurada."_s);
        return false;
    }

    LblStatus->clear();
    Gauge->setValue(1);
    Gauge->show();
    BtnEnviar->setEnabled(false);
    // Restores the gauge and the button on every way out below. The guard lives outside the try,
    // so an error box from the catch block appears while the button is still disabled.
    struct Termina {
        TLibEmailDireto* f;
        ~Termina() {
            f->Gauge->hide();
            f->BtnEnviar->setEnabled(true);
        }
    } termina{this};

    try {
        mail::MailMessage m;
        m.fromName = conta_.RemetenteNome;
        m.fromAddress = conta_.RemetenteEndereco;
        m.to = SeparaListaEmail(EdtPara->text());
        m.cc = SeparaListaEmail(EdtCC->text());
        m.bcc = SeparaListaEmail(EdtCCO->text());
        m.subject = EdtAssunto->text();
        m.textBody = RchCorpo->toPlainText();
        // Only the HTML body carries the footer; textBody holds just what was typed.
        m.htmlBody = RichEditToHtml(RchCorpo, RodapeEmail(conta_.RemetenteEndereco));
        for (const QString& caminho : ArquivosAnexos()) {
            QFile arquivo(caminho);
            // AdicionaAnexo checked the file only when it was listed, and it may be gone by now.
            // Throwing here drops the whole send, so the message does not leave with an attachment
            // missing.
            if (!arquivo.open(QIODevice::ReadOnly))
                throw Exception(u"Não foi possível ler o anexo %1."_s.arg(caminho));
            m.attachments.push_back({QFileInfo(caminho).fileName(), arquivo.readAll(), {}});
        }
        const auto provedor = ProvedorContaEmail();
        // With the common account the provider gets the first chance. When it returns false, the
        // same message goes on to SendMail; when it throws an Exception, the catch block reports
        // it and no second way is tried.
        if (conta_.DaConfiguracaoComum && provedor) {
            MostraEtapa(mail::SendStep::AddingParts);
            const QByteArray mime = mail::ComposeMime(m);
            MostraEtapa(mail::SendStep::SendingData);
            if (provedor->EnviaPelaContaComum(m, mime)) {
                MostraEtapa(mail::SendStep::Finished);
                accept();
                return true;
            }
        }
        mail::SendMail(conta_.Servidor, m, [this](mail::SendStep s) { MostraEtapa(s); });
    } catch (const Exception& ex) {
        // The message was not sent: the form stays open with what the user wrote.
        CaixaMensagem(this, ex.Message());
        return false;
    }
    accept();
    return true;
}

bool AbreEmailDireto(const QString& Para, const QString& CC, const QString& CCo, const QString& Assunto,
                     const QString& Corpo, const QString& Anexos) {
    auto form = std::make_unique<TLibEmailDireto>();
    form->EdtPara->setText(Para);
    form->EdtCC->setText(CC);
    form->EdtCCO->setText(CCo);
    form->EdtAssunto->setText(Assunto);
    // Set as plain text, so markup in Corpo shows as typed characters instead of being read as
    // formatting.
    form->RchCorpo->setPlainText(Corpo);
    // "a.pdf;;b.pdf" gives three pieces, and AdicionaAnexo refuses the empty one in the middle. An
    // empty Anexos gives one empty piece, refused the same way.
    for (const QString& a : Anexos.split(QLatin1Char(';')))
        form->AdicionaAnexo(a);
    ShowFormModal(form.get());
    return form->result() == QDialog::Accepted;
}
