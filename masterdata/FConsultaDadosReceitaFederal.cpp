#include "masterdata/FConsultaDadosReceitaFederal.h"

#include "components/CLibCorvaneProp.h"
#include "components/CLibEditChar.h"
#include "components/CLibEditCnpjCpf.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/FLibMsg.h"
#include "framework/LibFuncoesSistema.h"
#include "framework/LibRegrasEntidades.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TConsultaDadosReceitaFederal::TConsultaDadosReceitaFederal(QWidget* owner) : QDialog(owner) {
    setObjectName(u"ConsultaDadosReceitaFederal"_s);
    setWindowTitle(u"Consulta de Dados na Receita Federal"_s);
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    v->addLayout(f);
    EdCnpjCpf = new TCvEditCnpjCpf(this);
    EdCnpjCpf->setObjectName(u"EdCnpjCpf"_s);
    EdCnpjCpf->setReadOnly(true);
    f->addRow(u"CNPJ"_s, EdCnpjCpf);
    ImgCaptcha = new QLabel(this);
    ImgCaptcha->setObjectName(u"ImgCaptcha"_s);
    ImgCaptcha->setMinimumSize(180, 50);
    LblAtualizarCaptcha = new QLabel(u"<a href=\"#\">Atualizar Captcha</a>"_s, this);
    LblAtualizarCaptcha->setObjectName(u"LblAtualizarCaptcha"_s);
    auto* h = new QHBoxLayout;
    h->addWidget(ImgCaptcha);
    h->addWidget(LblAtualizarCaptcha);
    f->addRow(u"Captcha"_s, h);
    EdCaptcha = new TCvEditChar(this);
    EdCaptcha->setObjectName(u"EdCaptcha"_s);
    EdCaptcha->Corvane()->Obrigatorio = true;
    BtnConsulta = new QPushButton(u"Consulta na Receita"_s, this);
    BtnConsulta->setObjectName(u"BtnConsulta"_s);
    BtnConsulta->setAutoDefault(false);
    auto* h2 = new QHBoxLayout;
    h2->addWidget(EdCaptcha);
    h2->addWidget(BtnConsulta);
    f->addRow(u"Digite o Captcha"_s, h2);
    const auto saida = [&](const QString& nome, const QString& legenda) {
        auto* e = new TCvEditChar(this);
        e->setObjectName(nome);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        f->addRow(legenda, e);
        return e;
    };
    EdRazaoSocial = saida(u"EdRazaoSocial"_s, u"Razão Social"_s);
    EdAbertura = saida(u"EdAbertura"_s, u"Abertura"_s);
    EdFantasia = saida(u"EdFantasia"_s, u"Fantasia"_s);
    EdEndereco = saida(u"EdEndereco"_s, u"Endereço"_s);
    EdNumero = saida(u"EdNumero"_s, u"Número"_s);
    EdComplemento = saida(u"EdComplemento"_s, u"Complemento"_s);
    EdBairro = saida(u"EdBairro"_s, u"Bairro"_s);
    EdCidade = saida(u"EdCidade"_s, u"Cidade"_s);
    EdUF = saida(u"EdUF"_s, u"UF"_s);
    EdCep = saida(u"EdCep"_s, u"CEP"_s);
    EdSituacao = saida(u"EdSituacao"_s, u"Situação"_s);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    BtnConfirma = new QPushButton(u"Confirma"_s, this);
    BtnConfirma->setObjectName(u"BtnConfirma"_s);
    BtnCancela = new QPushButton(u"Cancela"_s, this);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    BtnConfirma->setAutoDefault(false);
    BtnCancela->setAutoDefault(false);
    botoes->addWidget(BtnConfirma);
    botoes->addWidget(BtnCancela);
    v->addLayout(botoes);
    connect(LblAtualizarCaptcha, &QLabel::linkActivated, this, [this] { AtualizaCaptcha(); });
    connect(BtnConsulta, &QPushButton::clicked, this, [this] { Consulta(); });
    connect(BtnConfirma, &QPushButton::clicked, this, [this] { Confirma(); });
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
}

TConsultaDadosReceitaFederal::~TConsultaDadosReceitaFederal() = default;

void TConsultaDadosReceitaFederal::MostraDocumento(const QString& CnpjCpf) {
    if (CnpjCpf.size() == 18)
        EdCnpjCpf->AplicaCnpj();
    else
        EdCnpjCpf->AplicaCpf();
    EdCnpjCpf->setText(CnpjCpf);
}

void TConsultaDadosReceitaFederal::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!mostrado_) {
        mostrado_ = true;
        AtualizaCaptcha();
    }
}

void TConsultaDadosReceitaFederal::AtualizaCaptcha() {
    ImgCaptcha->clear();
    try {
        if (!servico_) servico_ = CriaConsultaReceita();
        QPixmap imagem;
        imagem.loadFromData(servico_->Captcha(), "PNG");
        ImgCaptcha->setPixmap(imagem);
    } catch (const std::exception& e) {
        Mensagem(QString::fromUtf8(e.what()), 1, 2);
    }
    EdCaptcha->clear();
    EdCaptcha->setFocus();
}

void TConsultaDadosReceitaFederal::Consulta() {
    if (!ValidaControles(this)) return;
    try {
        if (!servico_) servico_ = CriaConsultaReceita();
        // a CPF never leaves the program
        if (EdCnpjCpf->ModoAtual() != ecCnpj)
            throw std::runtime_error("Consulta disponível somente para CNPJ.");
        const TDadosReceita d = servico_->Consulta(EdCnpjCpf->text(), EdCaptcha->text());
        EdRazaoSocial->setText(d.RazaoSocial);
        EdAbertura->setText(d.Abertura);
        EdFantasia->setText(d.Fantasia);
        EdEndereco->setText(d.Endereco);
        EdNumero->setText(d.Numero);
        EdComplemento->setText(d.Complemento);
        EdBairro->setText(d.Bairro);
        EdCidade->setText(d.Cidade);
        EdUF->setText(d.UF);
        EdCep->setText(d.Cep);
        EdSituacao->setText(d.Situacao);
        BtnConfirma->setFocus();
    } catch (const std::exception& e) {
        Mensagem(QString::fromUtf8(e.what()), 1, 2);
        AtualizaCaptcha();
    }
}

void TConsultaDadosReceitaFederal::Confirma() {
    accept();
}

TDadosReceita TConsultaDadosReceitaFederal::Dados() const {
    TDadosReceita d;
    d.RazaoSocial = EdRazaoSocial->text();
    d.Abertura = EdAbertura->text();
    d.Fantasia = entidades::NomeFantasiaReceita(d.RazaoSocial, EdFantasia->text());
    d.Endereco = EdEndereco->text();
    d.Numero = EdNumero->text();
    d.Complemento = entidades::ComplementoReceita(EdComplemento->text());
    d.Bairro = EdBairro->text();
    d.Cidade = EdCidade->text();
    d.UF = EdUF->text();
    d.Cep = EdCep->text();
    d.Situacao = EdSituacao->text();
    return d;
}

bool AbreConsultaDadosReceitaFederal(QWidget* Owner, const QString& CnpjCpf, TDadosReceita& D) {
    D = TDadosReceita();
    TConsultaDadosReceitaFederal f(Owner);
    f.MostraDocumento(CnpjCpf);
    ShowFormModal(&f);
    if (f.result() != QDialog::Accepted || f.EdRazaoSocial->text().trimmed().isEmpty()) return false;
    D = f.Dados();
    return true;
}
