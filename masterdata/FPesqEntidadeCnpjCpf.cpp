/*
 * Searches an entity by CNPJ or CPF in a dialog and hands the caller its key, whether it already
 * has the wanted role, and the data from the Receita Federal if that was consulted. Pesquisa opens
 * the dataset on the typed document and shows what it found; Confirma accepts that, while
 * ConsultaReceita fills Dados and accepts at once. Resultado joins Dados, the document and the
 * open dataset. The dataset must belong to the document on screen, so a changed document closes
 * it, with documentoAoEntrar_ as the reference.
 */
#include "masterdata/FPesqEntidadeCnpjCpf.h"

#include "components/CLibCorvaneProp.h"
#include "components/CLibEditChar.h"
#include "components/CLibEditCnpjCpf.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibDMLumetra.h"
#include "framework/LibFuncoesSistema.h"
#include "masterdata/FConsultaDadosReceitaFederal.h"
#include "framework/LibRegrasEntidades.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Params.h"
#include "platform/remote/RemoteServer.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TPesqEntidadeCnpjCpf::TPesqEntidadeCnpjCpf(QWidget* owner) : QDialog(owner) {
    setObjectName(u"PesqEntidadeCnpjCpf"_s);
    setWindowTitle(u"Pesquisa Entidade Pelo Cnpj/Cpf"_s);
    conexao_ = ConexaoModulo(u"DmProcedures"_s);
    cds_ = std::make_unique<TCvClientDataSet>(u"cdsPesqEntidadeCnpjCpf"_s, this);
    cds_->SetRemoteServer(conexao_.get());
    cds_->SetProviderName(u"dspPesqEntidadeCnpjCpf"_s);
    // the server binds by position, in the order of its SELECT
    TParams& p = cds_->Params();
    p.CreateParam(ftString, u"CNPJ"_s);
    p.CreateParam(ftString, u"CPF"_s);
    p.CreateParam(ftInteger, u"FK_EMPRESAS"_s);
    p.CreateParam(ftInteger, u"FK_GRUPOEMPRESAS"_s);

    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    v->addLayout(f);
    auto* linha = new QHBoxLayout;
    EdCnpjCpf = new TCvEditCnpjCpf(this);
    EdCnpjCpf->setObjectName(u"EdCnpjCpf"_s);
    EdCnpjCpf->AplicaCnpj();
    linha->addWidget(EdCnpjCpf);
    BtnPesquisa = new QPushButton(u"Pesquisa"_s, this);
    BtnPesquisa->setObjectName(u"BtnPesquisa"_s);
    linha->addWidget(BtnPesquisa);
    f->addRow(u"CNPJ/CPF"_s, linha);
    BtnConsultaReceita = new QPushButton(u"Consulta na Receita Federal"_s, this);
    BtnConsultaReceita->setObjectName(u"BtnConsultaReceita"_s);
    f->addRow(QString(), BtnConsultaReceita);
    LblResultado = new QLabel(this);
    LblResultado->setObjectName(u"LblResultado"_s);
    LblResultado->hide();
    f->addRow(QString(), LblResultado);
    EdCodigo = new TCvEditChar(this);
    EdCodigo->setObjectName(u"EdCodigo"_s);
    EdNome = new TCvEditChar(this);
    EdNome->setObjectName(u"EdNome"_s);
    for (auto* e : {EdCodigo, EdNome}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    f->addRow(u"Código"_s, EdCodigo);
    f->addRow(u"Nome"_s, EdNome);
    auto* papeis = new QHBoxLayout;
    const auto caixa = [&](const QString& nome, const QString& texto) {
        auto* c = new QCheckBox(texto, this);
        c->setObjectName(nome);
        // Deaf to the mouse and unable to take the focus, the boxes keep the look of enabled ones
        // but are changed by code, not by the user.
        c->setAttribute(Qt::WA_TransparentForMouseEvents);
        c->setFocusPolicy(Qt::NoFocus);
        papeis->addWidget(c);
        return c;
    };
    CBCliente = caixa(u"CBCliente"_s, u"Cliente"_s);
    CBFornecedor = caixa(u"CBFornecedor"_s, u"Fornecedor"_s);
    CBTransportadora = caixa(u"CBTransportadora"_s, u"Transportadora"_s);
    CBDespesa = caixa(u"CBDespesa"_s, u"Despesa"_s);
    f->addRow(QString(), papeis);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    BtnConfirma = new QPushButton(u"Confirma"_s, this);
    BtnConfirma->setObjectName(u"BtnConfirma"_s);
    BtnCancela = new QPushButton(u"Cancela"_s, this);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter would press one
    // of them; with this off on all four, Enter neither searches nor confirms by that route.
    BtnConfirma->setAutoDefault(false);
    BtnCancela->setAutoDefault(false);
    BtnPesquisa->setAutoDefault(false);
    BtnConsultaReceita->setAutoDefault(false);
    botoes->addWidget(BtnConfirma);
    botoes->addWidget(BtnCancela);
    v->addLayout(botoes);

    connect(BtnPesquisa, &QPushButton::clicked, this, [this] { Pesquisa(); });
    connect(BtnConsultaReceita, &QPushButton::clicked, this, [this] { ConsultaReceita(); });
    connect(BtnConfirma, &QPushButton::clicked, this, [this] { Confirma(); });
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
    EdCnpjCpf->installEventFilter(this);
    AtualizaBotaoReceita();
}

// Closes the dataset while conexao_, its connection, still exists: members are destroyed after
// this body.
TPesqEntidadeCnpjCpf::~TPesqEntidadeCnpjCpf() {
    cds_->Close();
}

// Watches the document box without consuming its events. FocusIn records the text that FocusOut
// compares; a key release may have switched the box between CNPJ and CPF, which decides whether
// the Receita button is enabled.
bool TPesqEntidadeCnpjCpf::eventFilter(QObject* Objeto, QEvent* Evento) {
    if (Objeto == EdCnpjCpf) {
        if (Evento->type() == QEvent::FocusIn) documentoAoEntrar_ = EdCnpjCpf->text();
        if (Evento->type() == QEvent::FocusOut) SaiDocumento();
        if (Evento->type() == QEvent::KeyRelease) AtualizaBotaoReceita();
    }
    return QDialog::eventFilter(Objeto, Evento);
}

void TPesqEntidadeCnpjCpf::AtualizaBotaoReceita() {
    BtnConsultaReceita->setEnabled(EdCnpjCpf->ModoAtual() == ecCnpj);
}

// The mask's punctuation alone counts as no document; otherwise the text is returned with its
// punctuation, as the search receives it too.
QString TPesqEntidadeCnpjCpf::Documento() const {
    const QString texto = EdCnpjCpf->text();
    return entidades::DocumentoSemLiterais(texto).isEmpty() ? QString() : texto;
}

void TPesqEntidadeCnpjCpf::LimpaResultado() {
    cds_->Close();
    LblResultado->hide();
    EdCodigo->clear();
    EdNome->clear();
    for (auto* c : {CBCliente, CBFornecedor, CBTransportadora, CBDespesa})
        c->setChecked(false);
}

// The current text becomes the new reference, so a second call with the same text, as in Confirma
// after the focus has left, clears nothing.
void TPesqEntidadeCnpjCpf::SaiDocumento() {
    // a result is only ever confirmed for the document it was searched with
    if (EdCnpjCpf->text() != documentoAoEntrar_) LimpaResultado();
    documentoAoEntrar_ = EdCnpjCpf->text();
    AtualizaBotaoReceita();
}

void TPesqEntidadeCnpjCpf::Pesquisa() {
    if (!ValidaControles(this)) return;
    // Closing first lets Abre read with the new parameters, and wipes the former answer even when
    // the document is empty and no search follows.
    LimpaResultado();
    // The reference moves to the document being searched, so that the box losing the focus, as at
    // setFocus below, does not clear the fresh result.
    documentoAoEntrar_ = EdCnpjCpf->text();
    const QString documento = Documento();
    if (!documento.isEmpty()) {
        TParams& p = cds_->Params();
        const bool cnpj = EdCnpjCpf->ModoAtual() == ecCnpj;
        // Both parameters are set at each search, the unused one to null; otherwise a CPF search
        // after a CNPJ search would still carry the former CNPJ.
        p.ParamByName(u"CNPJ"_s).SetValue(cnpj ? QVariant(documento) : QVariant());
        p.ParamByName(u"CPF"_s).SetValue(cnpj ? QVariant() : QVariant(documento));
        if (Ambiente) Ambiente->SetParamEmpresa(p, u"FK_EMPRESAS"_s, u"FK_GRUPOEMPRESAS"_s);
        cds_->Abre();
        const bool achou = cds_->Active() && !cds_->IsEmpty();
        LblResultado->setText(achou ? u"Localizado."_s : u"Não localizado."_s);
        LblResultado->show();
        if (achou) {
            EdCodigo->setText(cds_->FieldByName(u"CODIGO")->AsString());
            EdNome->setText(cds_->FieldByName(u"NOME")->AsString());
            CBCliente->setChecked(cds_->FieldByName(u"CLIENTE")->AsString() == u"S"_s);
            CBFornecedor->setChecked(cds_->FieldByName(u"FORNECEDOR")->AsString() == u"S"_s);
            CBTransportadora->setChecked(cds_->FieldByName(u"TRANSPORTADORA")->AsString() == u"S"_s);
            CBDespesa->setChecked(cds_->FieldByName(u"DESPESA")->AsString() == u"S"_s);
        }
    }
    BtnConfirma->setFocus();
}

// Giving up the consultation leaves the dialog open and Dados untouched. Otherwise the data go
// into Dados, with the municipality's code looked up from the Cep, and the dialog is accepted
// without passing through Confirma.
void TPesqEntidadeCnpjCpf::ConsultaReceita() {
    TDadosReceita d;
    if (!AbreConsultaDadosReceitaFederal(this, EdCnpjCpf->text(), d)) return;
    Dados.RazaoSocial = d.RazaoSocial;
    Dados.NomeFantasia = d.Fantasia;
    Dados.Endereco = d.Endereco;
    Dados.Numero = d.Numero;
    Dados.Complemento = d.Complemento;
    Dados.Bairro = d.Bairro;
    Dados.Cidade = d.Cidade;
    Dados.UF = d.UF;
    Dados.Cep = d.Cep;
    Dados.CodigoMunicipio = TDMLumetra::CodigoIbgePorCep(d.Cep);
    accept();
}

void TPesqEntidadeCnpjCpf::Confirma() {
    // the result on screen belongs to the document on screen
    SaiDocumento();
    if (!ValidaControles(this)) return;
    accept();
}

// Tipo 'C' asks for the customer role; any other value accepts supplier, expense or carrier. A
// supplier that is no customer, asked for with 'C', returns its PkEntidade with JaCadastrado
// false: the entity exists, but not in that role. Without an open result the two stay 0 and false.
TResultadoPesqEntidade TPesqEntidadeCnpjCpf::Resultado(QChar Tipo) const {
    TResultadoPesqEntidade r = Dados;
    r.CnpjCpf = Documento();
    r.PkEntidade = 0;
    r.JaCadastrado = false;
    if (cds_->Active() && !r.CnpjCpf.isEmpty() && !cds_->IsEmpty()) {
        r.PkEntidade = cds_->FieldByName(u"PK")->AsInteger();
        const auto s = [this](const char16_t* c) {
            return cds_->FieldByName(QString::fromUtf16(c))->AsString() == u"S"_s;
        };
        r.JaCadastrado =
            Tipo == u'C' ? s(u"CLIENTE") : (s(u"FORNECEDOR") || s(u"DESPESA") || s(u"TRANSPORTADORA"));
    }
    return r;
}

// R is emptied first, so a cancelled dialog leaves nothing of an earlier call in it. Resultado is
// taken while f still lives, as it reads the open dataset.
bool AbrePesqEntidadeCnpjCpf(QWidget* Owner, QChar Tipo, TResultadoPesqEntidade& R) {
    R = TResultadoPesqEntidade();
    TPesqEntidadeCnpjCpf f(Owner);
    ShowFormModal(&f);
    if (f.result() != QDialog::Accepted) return false;
    R = f.Resultado(Tipo);
    return true;
}
