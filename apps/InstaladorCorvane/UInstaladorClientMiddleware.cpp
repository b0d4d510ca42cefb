#include "apps/InstaladorCorvane/UInstaladorClientMiddleware.h"

#include "framework/FLibMsg.h"
#include "framework/LibFuncoesSistema.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
QString Aspas(const QString& s) { return u'"' + s + u'"'; }
}

TFInstaladorClientMiddleware::TFInstaladorClientMiddleware(QWidget* Owner, const QString& NomeSistema,
                                                           TAmbienteInstalacao Ambiente)
    : TAssistenteInstalador(Owner, u"Instalador"_s, std::move(Ambiente)), nomeSistema_(NomeSistema) {
    setObjectName(u"FInstaladorClientMiddleware"_s);
    ResolveNome = [](const QString& n) { return ObtemIP(n); };
    ResolveIP = [](const QString& ip) { return ObtemHost(ip); };
    pasta_ = PastaInstalacaoInicial(this->Ambiente());

    QVBoxLayout* l = NovaPagina(u"PnDiretorio"_s, u"Diretório de Instalação"_s);
    PnDiretorio = l->parentWidget();
    ECDiretorioInstalacao = new QLineEdit(pasta_, PnDiretorio);
    ECDiretorioInstalacao->setObjectName(u"ECDiretorioInstalacao"_s);
    l->addWidget(EditComPasta(PnDiretorio, ECDiretorioInstalacao, u"BtnDiretorioInstalacao"_s));
    l->addStretch();
    connect(ECDiretorioInstalacao, &QLineEdit::textChanged, this, [this](const QString& t) { pasta_ = t; });
    connect(ECDiretorioInstalacao, &QLineEdit::editingFinished, this, &TFInstaladorClientMiddleware::SaiDoDiretorio);

    l = NovaPagina(u"PnTipo"_s, u"Tipo de Instalação"_s);
    PnTipo = l->parentWidget();
    CBClient = new QCheckBox(u"Estação de Trabalho - Client"_s, PnTipo);
    CBClient->setObjectName(u"CBClient"_s);
    CBClient->setChecked(true);
    CBMiddleware = new QCheckBox(u"Servidor de Aplicação - Middleware"_s, PnTipo);
    CBMiddleware->setObjectName(u"CBMiddleware"_s);
    CBSocketComoServico = new QCheckBox(u"Instalar o Socket Server como Serviço"_s, PnTipo);
    CBSocketComoServico->setObjectName(u"CBSocketComoServico"_s);
    CBSocketComoServico->setEnabled(false);
    l->addWidget(CBClient);
    l->addWidget(CBMiddleware);
    l->addWidget(CBSocketComoServico);
    l->addStretch();

    l = NovaPagina(u"PnConexao"_s, u"Conexão com o Servidor"_s);
    PnConexao = l->parentWidget();
    auto* form = new QFormLayout;
    auto linhaComBotao = [&](QLineEdit*& edit, const QString& nome, QPushButton*& botao, const QString& nomeBotao,
                             const QString& texto) {
        edit = new QLineEdit(PnConexao);
        edit->setObjectName(nome);
        botao = new QPushButton(texto, PnConexao);
        botao->setObjectName(nomeBotao);
        botao->setAutoDefault(false);
        auto* w = new QWidget(PnConexao);
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(edit, 1);
        h->addWidget(botao);
        return w;
    };
    form->addRow(u"Nome do Servidor"_s, linhaComBotao(EcNomeServidor, u"EcNomeServidor"_s, BtnObterIP,
                                                      u"BtnObterIP"_s, u"Obter &IP"_s));
    form->addRow(u"Número IP do Servidor"_s, linhaComBotao(EcNumeroIP, u"EcNumeroIP"_s, BtnObterHost,
                                                           u"BtnObterHost"_s, u"Obter &Host"_s));
    ENPorta = new QLineEdit(u"211"_s, PnConexao);
    ENPorta->setObjectName(u"ENPorta"_s);
    ENPorta->setValidator(new QIntValidator(0, 99999, ENPorta));
    ENPorta->setMaxLength(5);
    form->addRow(u"Porta"_s, ENPorta);
    ECCaminhoAtualizacao = new QLineEdit(PnConexao);
    ECCaminhoAtualizacao->setObjectName(u"ECCaminhoAtualizacao"_s);
    form->addRow(u"Caminho para Atualização"_s,
                 EditComPasta(PnConexao, ECCaminhoAtualizacao, u"BtnCaminhoAtualizacao"_s));
    l->addLayout(form);
    CBCriaAtalhoDesktop = new QCheckBox(u"Cria Atalho no Desktop"_s, PnConexao);
    CBCriaAtalhoDesktop->setObjectName(u"CBCriaAtalhoDesktop"_s);
    CBCriaAtalhoDesktop->setChecked(true);
    l->addWidget(CBCriaAtalhoDesktop);
    l->addStretch();

    l = NovaPagina(u"PnBases"_s, u"Bases de Dados"_s);
    PnBases = l->parentWidget();
    auto* formBases = new QFormLayout;
    auto base = [&](QLineEdit*& edit, const QString& nome, const QString& rotulo) {
        edit = new QLineEdit(PnBases);
        edit->setObjectName(nome);
        auto* b = new QPushButton(u"Procurar"_s, PnBases);
        b->setObjectName(u"BtnProcurar"_s + nome.mid(2));
        b->setAutoDefault(false);
        QLineEdit* e = edit;
        connect(b, &QPushButton::clicked, this, [this, e] {
            const QString a = QFileDialog::getOpenFileName(this, QString(), e->text(),
                                                           u"Banco de Dados Firebird (*.FDB)"_s);
            if (!a.isEmpty()) e->setText(a);
        });
        auto* w = new QWidget(PnBases);
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(edit, 1);
        h->addWidget(b);
        formBases->addRow(rotulo, w);
    };
    base(ECBaseCorvane, u"ECBaseCorvane"_s, u"Base Corvane:"_s);
    base(ECBaseCorreio, u"ECBaseCorreio"_s, u"Base Correio:"_s);
    ECBaseCorvane->setText(BaseCorvanePadrao(pasta_));
    ECBaseCorreio->setText(BaseCorreioPadrao(pasta_));
    l->addLayout(formBases);
    l->addStretch();

    l = NovaPagina(u"PnPronto"_s, QString());
    PnPronto = l->parentWidget();
    l->addStretch();
    l->addWidget(new QLabel(u"O instalador está pronto para inserir e configurar o aplicativo em seu computador."_s,
                            PnPronto));
    l->addWidget(new QLabel(u"Clique no botão [Instala] para iniciar a instalação."_s, PnPronto));
    l->addStretch();

    connect(CBClient, &QCheckBox::toggled, this, &TFInstaladorClientMiddleware::MarcaClient);
    connect(CBMiddleware, &QCheckBox::toggled, this, &TFInstaladorClientMiddleware::MarcaMiddleware);
    connect(CBSocketComoServico, &QCheckBox::clicked, this, &TFInstaladorClientMiddleware::MarcaMiddleware);
    connect(EcNomeServidor, &QLineEdit::textChanged, this, [this](const QString& n) {
        ECCaminhoAtualizacao->setText(CaminhoAtualizacaoDoServidor(n));
    });
    connect(BtnObterIP, &QPushButton::clicked, this, &TFInstaladorClientMiddleware::ObtemIPServidor);
    connect(BtnObterHost, &QPushButton::clicked, this, &TFInstaladorClientMiddleware::ObtemHostServidor);
    connect(BtnProximo, &QPushButton::clicked, this, &TFInstaladorClientMiddleware::Proximo);
    connect(BtnAnterior, &QPushButton::clicked, this, &TFInstaladorClientMiddleware::Anterior);
    connect(BtnInstala, &QPushButton::clicked, this, &TFInstaladorClientMiddleware::InstalaClienteServidor);
    CarregaInstalacaoExistente();
    MostraPagina(PnDiretorio);
}

void TFInstaladorClientMiddleware::CarregaInstalacaoExistente() {
    TOpcoesClientMiddleware o = Opcoes();
    if (LeIniServidor(Ambiente(), o)) {
        ECBaseCorvane->setText(o.BaseCorvane);
        ECBaseCorreio->setText(o.BaseCorreio);
    }
    if (LeIniCliente(Ambiente(), o)) {
        // The name first: typing it proposes an update path, which the file's own then replaces.
        EcNomeServidor->setText(o.NomeServidor);
        EcNumeroIP->setText(o.IpServidor);
        ENPorta->setText(QString::number(o.Porta));
        ECCaminhoAtualizacao->setText(o.CaminhoAtualizacao);
    }
}

void TFInstaladorClientMiddleware::MarcaClient() {
    const bool c = CBClient->isChecked();
    CBCriaAtalhoDesktop->setEnabled(c);
    CBCriaAtalhoDesktop->setChecked(c);
    EcNomeServidor->setEnabled(c);
    EcNumeroIP->setEnabled(c);
}

void TFInstaladorClientMiddleware::MarcaMiddleware() {
    if (EcNumeroIP->text().isEmpty() && EcNomeServidor->text().isEmpty()) {
        EcNumeroIP->setText(u"127.0.0.1"_s);
        EcNomeServidor->setText(u"LocalHost"_s);
        ECCaminhoAtualizacao->setText(CaminhoAtualizacaoLocal(pasta_));
    }
    CBSocketComoServico->setEnabled(CBMiddleware->isChecked());
    if (!CBMiddleware->isChecked()) CBSocketComoServico->setChecked(false);
}

void TFInstaladorClientMiddleware::SaiDoDiretorio() {
    ECBaseCorvane->setText(BaseCorvanePadrao(pasta_));
    ECBaseCorreio->setText(BaseCorreioPadrao(pasta_));
    CarregaInstalacaoExistente();
}

void TFInstaladorClientMiddleware::ObtemIPServidor() {
    const QString nome = EcNomeServidor->text().trimmed();
    if (nome.isEmpty()) {
        Mensagem(u"Informe o Nome do Computador Servidor."_s, 2);
        EcNomeServidor->setFocus();
        return;
    }
    const QString ip = ResolveNome(nome);
    if (ip.isEmpty()) {
        Mensagem(u"Servidor não encontrado."_s, 2);
        EcNomeServidor->setFocus();
        return;
    }
    EcNumeroIP->setText(ip);
}

void TFInstaladorClientMiddleware::ObtemHostServidor() {
    const QString ip = EcNumeroIP->text().trimmed();
    if (ip.isEmpty()) {
        Mensagem(u"Informe o número de IP do Computador Servidor."_s, 2);
        EcNumeroIP->setFocus();
        return;
    }
    if (ip == u"127.0.0.1"_s) {
        EcNomeServidor->setText(u"LocalHost"_s);
        return;
    }
    const QString host = ResolveIP(ip);
    if (host.isEmpty()) {
        Mensagem(u"Servidor não encontrado."_s, 2);
        EcNumeroIP->setFocus();
        return;
    }
    EcNomeServidor->setText(host);
}

bool TFInstaladorClientMiddleware::ValidaNome() {
    const QString nome = EcNomeServidor->text().trimmed();
    const QString ip = EcNumeroIP->text().trimmed();
    if (nome.isEmpty() || ip.isEmpty()) return true;
    const QString achado = ResolveNome(nome);
    if (achado.isEmpty()) {
        Mensagem(u"Computador: "_s + Aspas(nome) + u" não encontrado"_s, 1);
        EcNomeServidor->setFocus();
        return false;
    }
    if (achado == ip) return true;
    if (Mensagem(u"Computador: "_s + Aspas(nome) + u"\rcorresponde ao IP: "_s + Aspas(achado) + u". Corrige ?"_s, 3) ==
        mrYes) {
        EcNumeroIP->setText(achado);
        EcNumeroIP->setFocus();
    } else {
        Mensagem(u"Computador: "_s + Aspas(nome) + u"\rnão corresponde ao IP: "_s + Aspas(ip), 1);
    }
    return false;
}

void TFInstaladorClientMiddleware::Proximo() {
    QWidget* p = Paginas->currentWidget();
    const bool conexao = CBClient->isChecked(), bases = CBMiddleware->isChecked();
    if (p == PnDiretorio) {
        MostraPagina(PnTipo);
    } else if (p == PnTipo) {
        if (!conexao && !bases) {
            Mensagem(u"Pelo menos uma das opções deve estar marcada."_s, 1);
            return;
        }
        MostraPagina(conexao ? PnConexao : bases ? PnBases : PnPronto);
    } else if (p == PnConexao) {
        if (!ValidaNome()) return;
        if (ENPorta->text().trimmed().isEmpty()) {
            ENPorta->setFocus();
            return;
        }
        MostraPagina(bases ? PnBases : PnPronto);
    } else if (p == PnBases) {
        for (QLineEdit* e : {ECBaseCorvane, ECBaseCorreio})
            if (e->text().trimmed().isEmpty()) {
                e->setFocus();
                return;
            }
        MostraPagina(PnPronto);
    }
}

void TFInstaladorClientMiddleware::Anterior() {
    QWidget* p = Paginas->currentWidget();
    const bool conexao = CBClient->isChecked(), bases = CBMiddleware->isChecked();
    if (p == PnTipo) MostraPagina(PnDiretorio);
    else if (p == PnConexao) MostraPagina(PnTipo);
    else if (p == PnBases) MostraPagina(conexao ? PnConexao : PnTipo);
    else if (p == PnPronto) MostraPagina(bases ? PnBases : conexao ? PnConexao : PnTipo);
}

void TFInstaladorClientMiddleware::AtualizaBotoes() {
    QWidget* p = Paginas->currentWidget();
    BtnAnterior->setEnabled(p != PnDiretorio && p != PnInstalando);
    BtnProximo->setEnabled(p != PnPronto && p != PnInstalando);
    BtnInstala->setEnabled(p == PnPronto);
    if (p == PnPronto) BtnInstala->setFocus();
}

TOpcoesClientMiddleware TFInstaladorClientMiddleware::Opcoes() const {
    TOpcoesClientMiddleware o;
    o.NomeSistema = nomeSistema_;
    o.Pasta = pasta_;
    o.Client = CBClient->isChecked();
    o.Middleware = CBMiddleware->isChecked();
    o.SocketComoServico = CBSocketComoServico->isChecked();
    o.CriaAtalhoDesktop = CBCriaAtalhoDesktop->isChecked();
    o.NomeServidor = EcNomeServidor->text().trimmed();
    o.IpServidor = EcNumeroIP->text().trimmed();
    o.Porta = ENPorta->text().toInt();
    o.CaminhoAtualizacao = ECCaminhoAtualizacao->text();
    o.BaseCorvane = ECBaseCorvane->text();
    o.BaseCorreio = ECBaseCorreio->text();
    return o;
}

bool TFInstaladorClientMiddleware::InstalaClienteServidor() {
    bool ok = false;
    const TOpcoesClientMiddleware o = Opcoes();
    ExecutaInstalacao([&] { return ok = ::InstalaClienteServidor(Ambiente(), o); },
                      u"Ocorreram erros na instalação."_s);
    return ok;
}

void AbreInstaladorClientMiddleware(QWidget* Owner, const QString& NomeSistema, const TAmbienteInstalacao& Ambiente) {
    TFInstaladorClientMiddleware form(Owner, NomeSistema, Ambiente);
    ShowFormModal(&form);
}
