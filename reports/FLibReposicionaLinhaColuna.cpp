#include "reports/FLibReposicionaLinhaColuna.h"

#include "framework/LibAberturas.h"
#include "components/CLibEditNum.h"
#include "components/CLibRadioButton.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantList>
#include <memory>

using namespace Qt::StringLiterals;

std::function<bool(TLibReposicionaLinhaColuna&)> MostraReposicionaLinhaColuna;

namespace {
TCvEditNum* EditNumero(QWidget* Pai, const QString& Nome, double Valor) {
    auto* e = new TCvEditNum(Pai);
    e->setObjectName(Nome);
    e->SetPicture(u"999,9"_s);
    e->SetAsFloat(Valor);
    return e;
}

TCvRadioButton* Radio(QWidget* Pai, const QString& Nome, const QString& Texto, bool Marcado) {
    auto* r = new TCvRadioButton(Pai);
    r->setObjectName(Nome);
    r->setText(Texto);
    r->setChecked(Marcado);
    return r;
}

QGroupBox* Faixa(QWidget* Pai, const QString& Titulo, TCvEditNum* De, TCvEditNum* Ate) {
    auto* g = new QGroupBox(Titulo, Pai);
    auto* l = new QGridLayout(g);
    De->setParent(g);
    Ate->setParent(g);
    l->addWidget(new QLabel(u"De:"_s, g), 0, 0);
    l->addWidget(De, 0, 1);
    l->addWidget(new QLabel(u"Até:"_s, g), 1, 0);
    l->addWidget(Ate, 1, 1);
    return g;
}
} // namespace

TLibReposicionaLinhaColuna::TLibReposicionaLinhaColuna(QWidget* owner) : QDialog(owner) {
    setObjectName(u"LibReposicionaLinhaColuna"_s);
    setWindowTitle(u"Reposiciona Linha e Coluna"_s);
    auto* v = new QVBoxLayout(this);

    auto* gbOperacao = new QGroupBox(u" Acrescer / Reduzir: "_s, this);
    auto* ho = new QHBoxLayout(gbOperacao);
    RBAcrescer = Radio(gbOperacao, u"RBAcrescer"_s, u"Acrescer"_s, true);
    RBReduzir = Radio(gbOperacao, u"RBReduzir"_s, u"Reduzir"_s, false);
    ENDeslocamento = EditNumero(gbOperacao, u"ENDeslocamento"_s, 0);
    auto* grupoOperacao = new QButtonGroup(gbOperacao);
    grupoOperacao->addButton(RBAcrescer);
    grupoOperacao->addButton(RBReduzir);
    ho->addWidget(RBAcrescer);
    ho->addWidget(RBReduzir);
    ho->addWidget(ENDeslocamento);
    v->addWidget(gbOperacao);

    auto* gbEixo = new QGroupBox(u" Topo / Esquerda: "_s, this);
    auto* he = new QHBoxLayout(gbEixo);
    RBTopo = Radio(gbEixo, u"RBTopo"_s, u"Topo"_s, true);
    RBEsquerda = Radio(gbEixo, u"RBEsquerda"_s, u"Esquerda"_s, false);
    auto* grupoEixo = new QButtonGroup(gbEixo);
    grupoEixo->addButton(RBTopo);
    grupoEixo->addButton(RBEsquerda);
    he->addWidget(RBTopo);
    he->addWidget(RBEsquerda);
    v->addWidget(gbEixo);

    auto* faixas = new QHBoxLayout;
    ENTopoDe = EditNumero(this, u"ENTopoDe"_s, 0);
    ENTopoAte = EditNumero(this, u"ENTopoAte"_s, 999.9);
    ENEsquerdaDe = EditNumero(this, u"ENEsquerdaDe"_s, 0);
    ENEsquerdaAte = EditNumero(this, u"ENEsquerdaAte"_s, 999.9);
    faixas->addWidget(Faixa(this, u" Top "_s, ENTopoDe, ENTopoAte));
    faixas->addWidget(Faixa(this, u" Esquerda "_s, ENEsquerdaDe, ENEsquerdaAte));
    v->addLayout(faixas);

    auto* botoes = new QHBoxLayout;
    BtnConfirma = new QPushButton(u"Confirma"_s, this);
    BtnConfirma->setObjectName(u"BtnConfirma"_s);
    BtnCancela = new QPushButton(u"Cancela"_s, this);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    botoes->addStretch();
    botoes->addWidget(BtnConfirma);
    botoes->addWidget(BtnCancela);
    v->addLayout(botoes);
    connect(BtnConfirma, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
}

bool AbreLibReposicionaLinhaColuna(QWidget* Owner, bool& Topo, double& Deslocamento, double& TopoDe,
                                   double& TopoAte, double& EsquerdaDe, double& EsquerdaAte) {
    auto form = std::make_unique<TLibReposicionaLinhaColuna>(Owner);
    const bool confirmado = MostraReposicionaLinhaColuna ? MostraReposicionaLinhaColuna(*form)
                                                         : form->exec() == QDialog::Accepted;
    Topo = form->RBTopo->isChecked();
    const double quantidade = double(form->ENDeslocamento->AsFloat());
    Deslocamento = form->RBReduzir->isChecked() ? -quantidade : quantidade;
    TopoDe = double(form->ENTopoDe->AsFloat());
    TopoAte = double(form->ENTopoAte->AsFloat());
    EsquerdaDe = double(form->ENEsquerdaDe->AsFloat());
    EsquerdaAte = double(form->ENEsquerdaAte->AsFloat());
    return confirmado;
}

void RegistraAberturaReposicionaLinhaColuna() {
    RegistraAbertura(u"AbreLibReposicionaLinhaColuna"_s, [](QWidget* o, const QVariantList&) {
        bool topo = true;
        double deslocamento = 0, topoDe = 0, topoAte = 0, esquerdaDe = 0, esquerdaAte = 0;
        const bool ok =
            AbreLibReposicionaLinhaColuna(o, topo, deslocamento, topoDe, topoAte, esquerdaDe, esquerdaAte);
        return QVariant(QVariantList{ok, topo, deslocamento, topoDe, topoAte, esquerdaDe, esquerdaAte});
    });
}
