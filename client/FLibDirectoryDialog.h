#pragma once
// The folder chooser "Seleção de Diretório": a drive (mount point) list, the folders below the
// current one and an edit where a path may be typed.
#include <QDialog>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

class TDirectoryDialog : public QDialog {
    Q_OBJECT
public:
    explicit TDirectoryDialog(QWidget* parent = nullptr);

    QComboBox* DriveComboBox1 = nullptr;
    QListWidget* DirectoryListBox1 = nullptr;
    QLineEdit* EDiretorio = nullptr;
    QPushButton* BtnSeleciona = nullptr;
    QPushButton* BtnCancela = nullptr;
    // The chosen folder; empty until chosen.
    QString Resultado;

    QString Diretorio() const { return diretorio_; }
    // Makes Pasta the list's folder; false when it does not exist.
    bool SetDiretorio(const QString& Pasta);
    void Seleciona();
    void Cancela();

private:
    void Preenche();
    QString diretorio_;
};

void SelecionaDiretorio(const QString& DiretorioInicial, QString& Diretorio);
