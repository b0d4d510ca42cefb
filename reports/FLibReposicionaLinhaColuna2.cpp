#include "reports/FLibReposicionaLinhaColuna2.h"

#include "components/CLibEditNum.h"
#include "components/CLibRadioButton.h"
#include "framework/LibFuncoesSistema.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

using namespace Qt::StringLiterals;

std::function<bool(TLibReposicionaLinhaColuna2&)> MostraReposicionaLinhaColuna2;

namespace {
TCvEditNum* EditNumero(QWidget* Pai, const QString& Nome, int Valor) {
    auto* e = new TCvEditNum(Pai);
    e->setObjectName(Nome);
    e->SetPicture(u"999"_s);
    e->SetAsInteger(Valor);
    return e;
}

TCvRadioButton* Radio(QWidget* Pai, const QString& Nome, const QString& Texto, bool Marcado) {
    auto* r = new TCvRadioButton(Pai);
    r->setObjectName(Nome);
    r->setText(Texto);
    r->setChecked(Marcado);
    return r;
}
} // namespace

TLibReposicionaLinhaColuna2::TLibReposicionaLinhaColuna2(QWidget* owner) : QDialog(owner) {
    setObjectName(u"LibReposicionaLinhaColuna2"_s);
    setWindowTitle(u"Reposiciona Linha e Coluna"_s);
    auto* v = new QVBoxLayout(this);

    auto* gbOperacao = new QGroupBox(this);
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

    auto* gbEixo = new QGroupBox(this);
    auto* he = new QHBoxLayout(gbEixo);
    RBLinhas = Radio(gbEixo, u"RBLinhas"_s, u"Linhas"_s, true);
    RBColunas = Radio(gbEixo, u"RBColunas"_s, u"Colunas"_s, false);
    auto* grupoEixo = new QButtonGroup(gbEixo);
    grupoEixo->addButton(RBLinhas);
    grupoEixo->addButton(RBColunas);
    he->addWidget(RBLinhas);
    he->addWidget(RBColunas);
    v->addWidget(gbEixo);

    auto* gbFaixa = new QGroupBox(this);
    auto* g = new QGridLayout(gbFaixa);
    ENLinhaDe = EditNumero(gbFaixa, u"ENLinhaDe"_s, 0);
    ENLinhaAte = EditNumero(gbFaixa, u"ENLinhaAte"_s, 999);
    ENColunaDe = EditNumero(gbFaixa, u"ENColunaDe"_s, 0);
    ENColunaAte = EditNumero(gbFaixa, u"ENColunaAte"_s, 999);
    g->addWidget(new QLabel(u"Linha De"_s, gbFaixa), 0, 0);
    g->addWidget(ENLinhaDe, 0, 1);
    g->addWidget(new QLabel(u"Até"_s, gbFaixa), 0, 2);
    g->addWidget(ENLinhaAte, 0, 3);
    g->addWidget(new QLabel(u"Coluna De"_s, gbFaixa), 1, 0);
    g->addWidget(ENColunaDe, 1, 1);
    g->addWidget(new QLabel(u"Até"_s, gbFaixa), 1, 2);
    g->addWidget(ENColunaAte, 1, 3);
    v->addWidget(gbFaixa);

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

bool AbreLibReposicionaLinhaColuna2(QWidget* Owner, bool& Linhas, int& Deslocamento, int& LinhaDe,
                                    int& LinhaAte, int& ColunaDe, int& ColunaAte) {
    auto form = std::make_unique<TLibReposicionaLinhaColuna2>(Owner);
    const bool confirmado = MostraReposicionaLinhaColuna2 ? MostraReposicionaLinhaColuna2(*form)
                                                          : form->exec() == QDialog::Accepted;
    Linhas = form->RBLinhas->isChecked();
    const int quantidade = int(form->ENDeslocamento->AsInteger());
    Deslocamento = form->RBReduzir->isChecked() ? -quantidade : quantidade;
    LinhaDe = int(form->ENLinhaDe->AsInteger());
    LinhaAte = int(form->ENLinhaAte->AsInteger());
    ColunaDe = int(form->ENColunaDe->AsInteger());
    ColunaAte = int(form->ENColunaAte->AsInteger());
    return confirmado;
}
