/*
 * Lets the user pick an existing folder by drive, by double-click in a list or by typing its path.
 * These routes meet in SetDiretorio, which takes a path only when it is a folder and then brings
 * list and edit in line with diretorio_. Resultado is filled only by Seleciona, so
 * SelecionaDiretorio can hand it back without asking how the dialog closed.
 */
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

using namespace Qt::StringLiterals;

TDirectoryDialog::TDirectoryDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(u"DirectoryDialog"_s);
    setWindowTitle(u"Seleção de Diretório"_s);
    setMinimumSize(390, 230);
    auto* grade = new QGridLayout(this);
    DriveComboBox1 = new QComboBox(this);
    DriveComboBox1->setObjectName(u"DriveComboBox1"_s);
    for (const QStorageInfo& s : QStorageInfo::mountedVolumes())
        if (s.isValid() && s.isReady()) DriveComboBox1->addItem(s.rootPath());
    DirectoryListBox1 = new QListWidget(this);
    DirectoryListBox1->setObjectName(u"DirectoryListBox1"_s);
    EDiretorio = new QLineEdit(this);
    EDiretorio->setObjectName(u"EDiretorio"_s);
    grade->addWidget(new QLabel(u"Drive:"_s, this), 0, 0);
    grade->addWidget(DriveComboBox1, 0, 1);
    grade->addWidget(new QLabel(u"Diretório:"_s, this), 1, 0);
    grade->addWidget(EDiretorio, 1, 1);
    grade->addWidget(DirectoryListBox1, 2, 0, 1, 2);
    BtnSeleciona = new QPushButton(u"Seleciona"_s, this);
    BtnSeleciona->setObjectName(u"BtnSeleciona"_s);
    BtnSeleciona->setDefault(true);
    BtnCancela = new QPushButton(u"Cancela"_s, this);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(BtnSeleciona);
    botoes->addWidget(BtnCancela);
    grade->addLayout(botoes, 3, 0, 1, 2);
    connect(DriveComboBox1, &QComboBox::textActivated, this, [this](const QString& d) { SetDiretorio(d); });
    // The ".." row needs no case of its own: from /srv/dados it gives /srv/dados/.., which
    // cleanPath in SetDiretorio reduces to /srv.
    connect(DirectoryListBox1, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* i) { SetDiretorio(QDir(diretorio_).absoluteFilePath(i->text())); });
    connect(BtnSeleciona, &QPushButton::clicked, this, &TDirectoryDialog::Seleciona);
    connect(BtnCancela, &QPushButton::clicked, this, &TDirectoryDialog::Cancela);
}

// A refused path changes nothing: diretorio_, list and edit keep what they held.
bool TDirectoryDialog::SetDiretorio(const QString& Pasta) {
    const QFileInfo f(Pasta);
    if (Pasta.trimmed().isEmpty() || !f.isDir()) return false;
    diretorio_ = QDir::cleanPath(f.absoluteFilePath());
    // Preenche reads diretorio_, so the new folder has to be stored before this call.
    Preenche();
    // A change of the list shows in the edit.
    EDiretorio->setText(diretorio_);
    return true;
}

void TDirectoryDialog::Preenche() {
    DirectoryListBox1->clear();
    QDir d(diretorio_);
    if (!d.isRoot()) DirectoryListBox1->addItem(u".."_s);
    DirectoryListBox1->addItems(
        d.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase));
}

void TDirectoryDialog::Seleciona() {
    const QString anterior = diretorio_;
    if (!SetDiretorio(EDiretorio->text())) {
        Mensagem(u"Diretório não existe."_s, 1);
        EDiretorio->setText(anterior);
        return;
    }
    // SetDiretorio has just rewritten the edit, so this is the cleaned absolute path and not the
    // text as typed.
    Resultado = EDiretorio->text();
    accept();
}

void TDirectoryDialog::Cancela() {
    Resultado.clear();
    reject();
}

void SelecionaDiretorio(const QString& DiretorioInicial, QString& Diretorio) {
    TDirectoryDialog d;
    // An empty start folder, or one that does not exist, falls back to the root, so the dialog has
    // a folder to list.
    if (DiretorioInicial.isEmpty() || !d.SetDiretorio(DiretorioInicial)) d.SetDiretorio(QDir::rootPath());
    ExecutaModal(d);
    // Overwritten on a cancel too: the caller then gets an empty string.
    Diretorio = d.Resultado;
}
