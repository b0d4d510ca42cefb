/*
 * Shows the companies the user is allowed in this system and gives back the key of the one
 * confirmed. Carrega keeps them in empresas_ and fills the combo in the same order, so a combo
 * index is also an index into empresas_ wherever the two meet. Confirma checks the right to the
 * company and, unless SoRetorna is set, makes it the working one before it stores the key.
 * SoRetorna therefore has to be set before the dialog runs, as SelecionaEmpresa does.
 */
#include "client/FLibSelecaoEmpresas.h"

#include "client/LibFormModal.h"
#include "client/LibFuncoesSeguranca.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibFuncoesSistema.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>

using namespace Qt::StringLiterals;

TLibSelecaoEmpresas::TLibSelecaoEmpresas(QWidget* parent) : QDialog(parent) {
    setObjectName(u"LibSelecaoEmpresas"_s);
    setWindowTitle(u"Seleção de Empresas"_s);
    auto* g = new QGridLayout(this);
    DBLCBEmpresa = new QComboBox(this);
    DBLCBEmpresa->setObjectName(u"DBLCBEmpresa"_s);
    DBLCBEmpresa->setMinimumWidth(80);
    // the list shows each company's code and short name; the box keeps the code
    auto* modelo = new QStandardItemModel(0, 2, DBLCBEmpresa);
    modelo->setHorizontalHeaderLabels({u"Código"_s, u"Nome Reduzido"_s});
    auto* lista = new QTreeView(DBLCBEmpresa);
    lista->setRootIsDecorated(false);
    lista->setItemsExpandable(false);
    lista->setAllColumnsShowFocus(true);
    DBLCBEmpresa->setModel(modelo);
    DBLCBEmpresa->setView(lista);
    DBLCBEmpresa->setModelColumn(0);
    // The header has sections only once setView has given the view its model, so the widths must
    // be set after it.
    lista->header()->resizeSection(0, 80);
    lista->header()->resizeSection(1, 300);
    lista->setMinimumWidth(380);
    EdNomeReduz = new QLineEdit(this);
    EdNomeReduz->setObjectName(u"EdNomeReduz"_s);
    EdNomeReduz->setReadOnly(true);
    EdNomeReduz->setMinimumWidth(300);
    g->addWidget(new QLabel(u"Código"_s, this), 0, 0);
    g->addWidget(DBLCBEmpresa, 0, 1);
    g->addWidget(EdNomeReduz, 0, 2);
    BtnConfirma = new QPushButton(u"Confirma"_s, this);
    BtnConfirma->setObjectName(u"BtnConfirma"_s);
    BtnCancela = new QPushButton(u"Cancela"_s, this);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    auto* h = new QHBoxLayout;
    h->addStretch(1);
    h->addWidget(BtnConfirma);
    h->addWidget(BtnCancela);
    g->addLayout(h, 1, 0, 1, 3);
    // Carrega replaces empresas_ before it empties the model, so an index can arrive while the two
    // differ in length. The range test covers that moment as well as -1, no selection.
    connect(DBLCBEmpresa, &QComboBox::currentIndexChanged, this, [this](int i) {
        EdNomeReduz->setText(i >= 0 && i < empresas_.size() ? empresas_[i].NomeReduz
                                                            : u"Nenhuma Empresa Selecionada"_s);
    });
    connect(BtnConfirma, &QPushButton::clicked, this, &TLibSelecaoEmpresas::Confirma);
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
}

void TLibSelecaoEmpresas::Carrega(int CodigoAtual) {
    empresas_ = Ambiente ? DadosSeguranca().EmpresasPermitidas(Ambiente->PkSistema, Ambiente->PkUsuario)
                         : QList<TEmpresaPermitida>{};
    auto* modelo = static_cast<QStandardItemModel*>(DBLCBEmpresa->model());
    modelo->removeRows(0, modelo->rowCount());
    for (const TEmpresaPermitida& e : empresas_) {
        auto* codigo = new QStandardItem(QString::number(e.Codigo));
        codigo->setData(e.Pk, Qt::UserRole);
        modelo->appendRow({codigo, new QStandardItem(e.NomeReduz)});
    }
    // A combo selects its first row by itself when rows enter an empty model. Without the explicit
    // -1, an unknown code would leave the first company selected, ready to be confirmed by
    // mistake.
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
        Mensagem(u"Nenhuma Empresa Selecionada"_s, 1);
        return;
    }
    const int pk = empresas_[i].Pk;
    // Ambiente is used without a test because Carrega leaves the list empty when it is null, and
    // then the range check above has already returned.
    if (!VerificaDireitoEmpresa(Ambiente->PkSistema, Ambiente->PkUsuario, pk, true)) return;
    // A company that cannot be made the working one (the configuration file not writable, its
    // row not readable) is said so; the form stays open and the company worked in is unchanged.
    if (!SoRetorna && !ExecutaMostrandoErro([pk] { DadosSeguranca().SetPkEmpresa(pk); })) return;
    // Set only after the checks have passed; until then it stays 0, which SelecionaEmpresa returns
    // as cancelled.
    PkSelecionada = pk;
    accept();
}

int SelecionaEmpresa(QWidget* Owner, bool lSoRetorna) {
    TLibSelecaoEmpresas f(Owner);
    f.SoRetorna = lSoRetorna;
    f.Carrega(Ambiente ? Ambiente->CodigoEmpresa : 0);
    // Ends with 0, the same answer as a cancel.
    if (FormJaAberto(QString::fromLatin1(f.metaObject()->className()), Owner)) return 0;
    ExecutaModal(f);
    return f.PkSelecionada;
}
