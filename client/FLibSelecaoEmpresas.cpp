#include "client/FLibSelecaoEmpresas.h"

#include "client/LibFormModal.h"
#include "client/LibFuncoesSeguranca.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibFuncoesSistema.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TLibSelecaoEmpresas::TLibSelecaoEmpresas(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("LibSelecaoEmpresas"));
    setWindowTitle(QStringLiteral("Seleção de Empresas"));
    auto* g = new QGridLayout(this);
    DBLCBEmpresa = new QComboBox(this);
    DBLCBEmpresa->setObjectName(QStringLiteral("DBLCBEmpresa"));
    DBLCBEmpresa->setMinimumWidth(80);
    EdNomeReduz = new QLineEdit(this);
    EdNomeReduz->setObjectName(QStringLiteral("EdNomeReduz"));
    EdNomeReduz->setReadOnly(true);
    EdNomeReduz->setMinimumWidth(300);
    g->addWidget(new QLabel(QStringLiteral("Código"), this), 0, 0);
    g->addWidget(DBLCBEmpresa, 0, 1);
    g->addWidget(EdNomeReduz, 0, 2);
    BtnConfirma = new QPushButton(QStringLiteral("Confirma"), this);
    BtnConfirma->setObjectName(QStringLiteral("BtnConfirma"));
    BtnCancela = new QPushButton(QStringLiteral("Cancela"), this);
    BtnCancela->setObjectName(QStringLiteral("BtnCancela"));
    auto* h = new QHBoxLayout;
    h->addStretch(1);
    h->addWidget(BtnConfirma);
    h->addWidget(BtnCancela);
    g->addLayout(h, 1, 0, 1, 3);
    connect(DBLCBEmpresa, &QComboBox::currentIndexChanged, this, [this](int i) {
        EdNomeReduz->setText(i >= 0 && i < empresas_.size() ? empresas_[i].NomeReduz
                                                            : QStringLiteral("Nenhuma Empresa Selecionada"));
    });
    connect(BtnConfirma, &QPushButton::clicked, this, &TLibSelecaoEmpresas::Confirma);
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
}

void TLibSelecaoEmpresas::Carrega(int CodigoAtual) {
    empresas_ = Ambiente ? DadosSeguranca().EmpresasPermitidas(Ambiente->PkSistema, Ambiente->PkUsuario)
                         : QList<TEmpresaPermitida>{};
    DBLCBEmpresa->clear();
    for (const TEmpresaPermitida& e : empresas_)
        DBLCBEmpresa->addItem(QString::number(e.Codigo), e.Pk);
    if (!SelecionaCodigo(CodigoAtual)) DBLCBEmpresa->setCurrentIndex(-1);
}

bool TLibSelecaoEmpresas::SelecionaCodigo(int Codigo) {
    for (int i = 0; i < empresas_.size(); ++i)
        if (empresas_[i].Codigo == Codigo) {
            DBLCBEmpresa->setCurrentIndex(i);
            return true;
        }
    return false;
}

void TLibSelecaoEmpresas::Confirma() {
    const int i = DBLCBEmpresa->currentIndex();
    if (i < 0 || i >= empresas_.size()) {
        Mensagem(QStringLiteral("Nenhuma Empresa Selecionada"), 1);
        return;
    }
    const int pk = empresas_[i].Pk;
    if (!VerificaDireitoEmpresa(Ambiente->PkSistema, Ambiente->PkUsuario, pk, true)) return;
    if (!SoRetorna) DadosSeguranca().SetPkEmpresa(pk);
    PkSelecionada = pk;
    accept();
}

int SelecionaEmpresa(QWidget* Owner, bool lSoRetorna) {
    TLibSelecaoEmpresas f(Owner);
    f.SoRetorna = lSoRetorna;
    f.Carrega(Ambiente ? Ambiente->CodigoEmpresa : 0);
    if (FormJaAberto(QString::fromLatin1(f.metaObject()->className()), Owner)) return 0;
    ExecutaModal(f);
    return f.PkSelecionada;
}
