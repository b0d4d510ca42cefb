#include "client/FLibDirectoryDialog.h"

#include "client/LibFormModal.h"
#include "framework/FLibMsg.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>

TDirectoryDialog::TDirectoryDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DirectoryDialog"));
    setWindowTitle(QStringLiteral("Seleção de Diretório"));
    setMinimumSize(390, 230);
    auto* grade = new QGridLayout(this);
    DriveComboBox1 = new QComboBox(this);
    DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));
    for (const QStorageInfo& s : QStorageInfo::mountedVolumes())
        if (s.isValid() && s.isReady()) DriveComboBox1->addItem(s.rootPath());
    DirectoryListBox1 = new QListWidget(this);
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    EDiretorio = new QLineEdit(this);
    EDiretorio->setObjectName(QStringLiteral("EDiretorio"));
    grade->addWidget(new QLabel(QStringLiteral("Drive:"), this), 0, 0);
    grade->addWidget(DriveComboBox1, 0, 1);
    grade->addWidget(new QLabel(QStringLiteral("Diretório:"), this), 1, 0);
    grade->addWidget(EDiretorio, 1, 1);
    grade->addWidget(DirectoryListBox1, 2, 0, 1, 2);
    BtnSeleciona = new QPushButton(QStringLiteral("Seleciona"), this);
    BtnSeleciona->setObjectName(QStringLiteral("BtnSeleciona"));
    BtnSeleciona->setDefault(true);
    BtnCancela = new QPushButton(QStringLiteral("Cancela"), this);
    BtnCancela->setObjectName(QStringLiteral("BtnCancela"));
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(BtnSeleciona);
    botoes->addWidget(BtnCancela);
    grade->addLayout(botoes, 3, 0, 1, 2);
    connect(DriveComboBox1, &QComboBox::textActivated, this, [this](const QString& d) { SetDiretorio(d); });
    connect(DirectoryListBox1, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* i) { SetDiretorio(QDir(diretorio_).absoluteFilePath(i->text())); });
    connect(BtnSeleciona, &QPushButton::clicked, this, &TDirectoryDialog::Seleciona);
    connect(BtnCancela, &QPushButton::clicked, this, &TDirectoryDialog::Cancela);
}

bool TDirectoryDialog::SetDiretorio(const QString& Pasta) {
    const QFileInfo f(Pasta);
    if (Pasta.trimmed().isEmpty() || !f.isDir()) return false;
    diretorio_ = QDir::cleanPath(f.absoluteFilePath());
    Preenche();
    // A change of the list shows in the edit.
    EDiretorio->setText(diretorio_);
    return true;
}

void TDirectoryDialog::Preenche() {
    DirectoryListBox1->clear();
    QDir d(diretorio_);
    if (!d.isRoot()) DirectoryListBox1->addItem(QStringLiteral(".."));
    DirectoryListBox1->addItems(
        d.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase));
}

void TDirectoryDialog::Seleciona() {
    const QString anterior = diretorio_;
    if (!SetDiretorio(EDiretorio->text())) {
        Mensagem(QStringLiteral("Diretório não existe."), 1);
        EDiretorio->setText(anterior);
        return;
    }
    Resultado = EDiretorio->text();
    accept();
}

void TDirectoryDialog::Cancela() {
    Resultado.clear();
    reject();
}

void SelecionaDiretorio(const QString& DiretorioInicial, QString& Diretorio) {
    TDirectoryDialog d;
    if (DiretorioInicial.isEmpty() || !d.SetDiretorio(DiretorioInicial)) d.SetDiretorio(QDir::rootPath());
    ExecutaModal(d);
    Diretorio = d.Resultado;
}
