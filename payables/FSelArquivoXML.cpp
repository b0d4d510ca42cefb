/*
 * Runs a small dialog that obtains the path of an XML file, typed in the box or picked in the
 * system's file chooser, and hands it back as a string. Confirming first runs ValidaControles over
 * the dialog, and only then sets Confirmado and closes. AbreSelArquivoXML reads that flag after
 * the modal run, so leaving the dialog in another way gives an empty string.
 */
#include "payables/FSelArquivoXML.h"

#include "components/CLibCorvaneProp.h"
#include "components/CLibEditChar.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/FLibMsg.h"
#include "framework/LibFuncoesSistema.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TSelArquivoXML::TSelArquivoXML(QWidget* owner) : QDialog(owner) {
    setObjectName(u"SelArquivoXML"_s);
    setWindowTitle(u"Seleção de arquivo XML"_s);
    auto* v = new QVBoxLayout(this);
    auto* linha = new QHBoxLayout;
    auto* l = new QLabel(u"Arquivo XML"_s, this);
    ECArquivoXML = new TCvEditChar(this);
    ECArquivoXML->setObjectName(u"ECArquivoXML"_s);
    ECArquivoXML->Corvane()->Obrigatorio = true;
    ECArquivoXML->Corvane()->SetLabelAssociado(l);
    // A blank path is let through here because Obrigatorio covers it. The test is isFile, so the
    // path of an existing folder is refused too.
    ECArquivoXML->Corvane()->OnValida = [this](QObject*, bool& lValido) {
        const QString nome = ECArquivoXML->text().trimmed();
        if (!nome.isEmpty() && !QFileInfo(nome).isFile()) {
            Mensagem(u"Arquivo não localizado."_s, 1);
            lValido = false;
        }
    };
    BtnDiretorioXML = new QPushButton(u"..."_s, this);
    BtnDiretorioXML->setObjectName(u"BtnDiretorioXML"_s);
    linha->addWidget(l);
    linha->addWidget(ECArquivoXML, 1);
    linha->addWidget(BtnDiretorioXML);
    v->addLayout(linha);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    BtnConfirma = new QPushButton(u"&Confirma"_s, this);
    BtnConfirma->setObjectName(u"BtnConfirma"_s);
    BtnSair = new QPushButton(u"Sair"_s, this);
    BtnSair->setObjectName(u"BtnSair"_s);
    botoes->addWidget(BtnConfirma);
    botoes->addWidget(BtnSair);
    v->addLayout(botoes);
    connect(BtnDiretorioXML, &QPushButton::clicked, this, [this] { BtnDiretorioXMLClick(); });
    connect(BtnConfirma, &QPushButton::clicked, this, [this] { BtnConfirmaClick(); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    resize(520, 110);
}

void TSelArquivoXML::BtnDiretorioXMLClick() {
    QFileDialog d(this, windowTitle());
    d.setObjectName(u"ODArquivoXML"_s);
    d.setNameFilters({u"Arquivo XML - NF-e (*.XML *.xml)"_s, u"Todos os Arquivos (*)"_s});
    d.setFileMode(QFileDialog::ExistingFile);
    // Cancelling the chooser keeps whatever path was already in the box.
    if (d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty())
        ECArquivoXML->setText(d.selectedFiles().first());
}

void TSelArquivoXML::BtnConfirmaClick() {
    // On a refusal the dialog stays open with Confirmado still false.
    if (!ValidaControles(this)) return;
    Confirmado = true;
    accept();
}

QString AbreSelArquivoXML(QWidget* Owner) {
    TSelArquivoXML f(Owner);
    ShowFormModal(&f);
    // Trimmed in the same way as in OnValida, so the path returned is the path that was tested.
    return f.Confirmado ? f.ECArquivoXML->text().trimmed() : QString();
}
