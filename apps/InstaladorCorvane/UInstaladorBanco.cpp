#include "apps/InstaladorCorvane/UInstaladorBanco.h"

#include "framework/LibFuncoesSistema.h"
#include "tools/installer/UInstaladorBanco.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFInstaladorBanco::TFInstaladorBanco(QWidget* Owner, TAmbienteInstalacao Ambiente)
    : TAssistenteInstalador(Owner, u"Instalador do Banco de Dados"_s, std::move(Ambiente)) {
    setObjectName(u"FInstaladorBanco"_s);
    pasta_ = PastaInstalacaoInicial(this->Ambiente());

    QVBoxLayout* l = NovaPagina(u"PnDiretorio"_s, u"Diretório de Instalação"_s);
    PnDiretorio = l->parentWidget();
    ECDiretorioInstalacao = new QLineEdit(pasta_, PnDiretorio);
    ECDiretorioInstalacao->setObjectName(u"ECDiretorioInstalacao"_s);
    l->addWidget(EditComPasta(PnDiretorio, ECDiretorioInstalacao, u"BtnDiretorioInstalacao"_s));
    l->addStretch();
    connect(ECDiretorioInstalacao, &QLineEdit::textChanged, this, [this](const QString& t) { pasta_ = t; });

    l = NovaPagina(u"PnFirebird"_s, u"Firebird"_s);
    PnFirebird = l->parentWidget();
    CBInstalaFireBird = new QCheckBox(u"Instalar o Firebird"_s, PnFirebird);
    CBInstalaFireBird->setObjectName(u"CBInstalaFireBird"_s);
    CBInstalaFireBird->setChecked(true);
    l->addWidget(CBInstalaFireBird);
    l->addStretch();

    l = NovaPagina(u"PnBackup"_s, u"Configuração do CorvaneBackup"_s);
    PnBackup = l->parentWidget();
    auto* form = new QFormLayout;
    for (int i = 0; i < 4; ++i) {
        ECDiretorioCopiaAdicional[i] = new QLineEdit(PnBackup);
        ECDiretorioCopiaAdicional[i]->setObjectName(u"ECDiretorioCopiaAdicional%1"_s.arg(i + 1));
        // These folder buttons carry no action.
        form->addRow(u"Diretório de Cópia Adicional do Backup %1"_s.arg(i + 1),
                     EditComPasta(PnBackup, ECDiretorioCopiaAdicional[i], u"BtnCopiaAdicional%1"_s.arg(i + 1), false));
    }
    EHorario1 = new QLineEdit(PnBackup);
    EHorario1->setObjectName(u"EHorario1"_s);
    EHorario1->setInputMask(u"99:99"_s);
    EHorario2 = new QLineEdit(PnBackup);
    EHorario2->setObjectName(u"EHorario2"_s);
    EHorario2->setInputMask(u"99:99"_s);
    form->addRow(u"Horário 1"_s, EHorario1);
    form->addRow(u"Horário 2"_s, EHorario2);
    l->addLayout(form);
    CBBackupComoServico = new QCheckBox(u"Instalar o Backup como Serviço no Windows"_s, PnBackup);
    CBBackupComoServico->setObjectName(u"CBBackupComoServico"_s);
    l->addWidget(CBBackupComoServico);
    l->addStretch();

    l = NovaPagina(u"PnPronto"_s, QString());
    PnPronto = l->parentWidget();
    l->addStretch();
    l->addWidget(new QLabel(u"O instalador está pronto para instalar o banco de dados em seu computador."_s, PnPronto));
    l->addWidget(new QLabel(u"Clique no botão [Instala] para iniciar a instalação."_s, PnPronto));
    l->addStretch();

    connect(BtnProximo, &QPushButton::clicked, this, &TFInstaladorBanco::Proximo);
    connect(BtnAnterior, &QPushButton::clicked, this, &TFInstaladorBanco::Anterior);
    connect(BtnInstala, &QPushButton::clicked, this, &TFInstaladorBanco::InstalaBancoDados);
    MostraPagina(PnDiretorio);
}

TOpcoesBanco TFInstaladorBanco::Opcoes() const {
    TOpcoesBanco o;
    o.Pasta = pasta_;
    o.InstalaFirebird = CBInstalaFireBird->isChecked();
    for (int i = 0; i < 4; ++i) o.CopiasAdicionais[size_t(i)] = ECDiretorioCopiaAdicional[i]->text();
    o.Horario1 = EHorario1->text();
    o.Horario2 = EHorario2->text();
    o.BackupComoServico = CBBackupComoServico->isChecked();
    return o;
}

void TFInstaladorBanco::Proximo() {
    const int i = Paginas->indexOf(Paginas->currentWidget());
    if (Paginas->currentWidget() != PnPronto && Paginas->currentWidget() != PnInstalando)
        MostraPagina(Paginas->widget(i + 1));
}

void TFInstaladorBanco::Anterior() {
    const int i = Paginas->indexOf(Paginas->currentWidget());
    if (Paginas->currentWidget() != PnDiretorio && Paginas->currentWidget() != PnInstalando)
        MostraPagina(Paginas->widget(i - 1));
}

void TFInstaladorBanco::AtualizaBotoes() {
    QWidget* p = Paginas->currentWidget();
    BtnAnterior->setEnabled(p != PnDiretorio && p != PnInstalando);
    BtnProximo->setEnabled(p != PnPronto && p != PnInstalando);
    BtnInstala->setEnabled(p == PnPronto);
    if (p == PnPronto) BtnInstala->setFocus();
}

bool TFInstaladorBanco::InstalaBancoDados() {
    bool ok = false;
    const TOpcoesBanco o = Opcoes();
    ExecutaInstalacao([&] { return ok = ::InstalaBancoDados(Ambiente(), o); });
    return ok;
}

void AbreInstaladorBanco(QWidget* Owner, const TAmbienteInstalacao& Ambiente) {
    TFInstaladorBanco form(Owner, Ambiente);
    ShowFormModal(&form);
}
