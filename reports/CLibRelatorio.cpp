#include "reports/CLibRelatorio.h"

#include "framework/CLibMail.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibFuncoes.h"
#include "framework/LibFuncoesSistema.h"
#include "platform/core/Exceptions.h"
#include "reports/CorvaneReader.h"
#include "reports/CvPrinter.h"
#include "reports/FViewTexto.h"
#include "reports/FLibCancelaImpressao.h"
#include "reports/FLibConfigImpressao.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Window events are pumped during printing at most this often, so that the cost of a job does
// not grow with the number of writes.
constexpr qint64 IntervaloEventosMs = 50;

QElapsedTimer& Cronometro() {
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t;
}

const QString LinkLeitor = u"https://www.corvane.com.br/corvanereader"_s;

} // namespace

std::function<bool(TConfiguracaoImpressao&)> TCvRelatorio::DialogoConfiguracao = ExecutaLibConfigImpressao;
std::function<TProgressoImpressao*(const QString&, bool)> TCvRelatorio::CriaProgresso =
    [](const QString& Nome, bool Exportando) -> TProgressoImpressao* {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
    auto* caixa = new TLibCancelaImpressao(QApplication::activeWindow(), Nome, Exportando);
    caixa->show();
    return caixa;
};
std::function<QString(const QString&, const QString&, const QString&, int)> TCvRelatorio::DialogoSalvar =
    [](const QString& Titulo, const QString& Sugerido, const QString& Filtro, int Indice) {
        // "Name|*.ext|Name|*.ext" into Qt's "Name (*.ext);;Name (*.ext)"
        const QStringList partes = Filtro.split(u'|', Qt::SkipEmptyParts);
        QStringList filtros;
        for (qsizetype i = 0; i + 1 < partes.size(); i += 2)
            filtros << partes[i] + u" ("_s + partes[i + 1] + u')';
        QString selecionado = filtros.value(Indice - 1);
        QFileDialog d(QApplication::activeWindow(), Titulo, Sugerido, filtros.join(u";;"_s));
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setOption(QFileDialog::DontConfirmOverwrite);
        if (!selecionado.isEmpty()) d.selectNameFilter(selecionado);
        if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return QString();
        return d.selectedFiles().constFirst();
    };
std::function<void(const QString&)> TCvRelatorio::MostraArquivo = [](const QString& Arquivo) {
    const QString ext = QFileInfo(Arquivo).suffix().toLower();
    if (ext == u"txt"_s)
        VisualizaArquivoTexto(nullptr, Arquivo);
    else if (ext == u"ndr"_s)
        VisualizaArquivoNdr(nullptr, Arquivo);
    else
        AbreArquivoNoDesktop(Arquivo);
};
std::function<TEntregaEmail(const QString&, const QString&, const QString&, const QString&, const QString&,
                            const QString&)>
    TCvRelatorio::EnviaEmailJob = [](const QString& Para, const QString& CC, const QString& CCo,
                                     const QString& Assunto, const QString& Corpo, const QString& Anexos) {
        return EnviaEmail(Para, CC, CCo, Assunto, Corpo, Anexos, false);
    };
std::function<QDateTime()> TCvRelatorio::Relogio = [] { return QDateTime::currentDateTime(); };

TCvRelatorio::TCvRelatorio(QObject* Owner) : QObject(Owner) {
    CvPrinter()->PaginaInicial = 1;
    CvPrinter()->PaginaFinal = 9999;
}

TCvRelatorio::~TCvRelatorio() {
    DesligaEventosImpressora();
}

QString TCvRelatorio::PastaTemporaria() {
    static QTemporaryDir pasta(QDir::tempPath() + u"/lumetra-impressao-XXXXXX"_s);
    return pasta.path();
}

void TCvRelatorio::DesligaEventosImpressora() {
    CvPrinter()->DesligaEventos();
}

void TCvRelatorio::LigaEventosImpressora() {
    TCvPrinter* p = CvPrinter();
    p->OnAntesEscrever = [this](bool& i) { VerificaCancelamento(i); };
    p->OnAntesSaltarPagina = [this](bool& i) { VerificaCancelamento(i); };
    p->OnNovaPagina = [this](bool& i) { ImprimeCabecalho(i); };
    p->OnAntesSaltarLinha = [this](bool& t) { VerificaQuebraPagina(t); };
    p->OnDepoisSaltarLinha = [this] {
        if (progresso_) progresso_->Linha(CvPrinter()->Linha);
    };
    p->OnDepoisSaltarPagina = [this] {
        if (progresso_) progresso_->Pagina(CvPrinter()->Pagina);
    };
    p->OnPedeNomeArquivo = [this](const QString& n) { return SelecionaArquivo(n); };
    p->Exportando = Exporta;
    p->PerguntaNomeArquivo = PerguntaNomeArquivo;
    p->NomeArquivo = NomeArquivo;
}

int TCvRelatorio::LarguraCabecalho() const {
    return Relatorio132Colunas ? (Paisagem ? 191 : 131) : (Paisagem ? 111 : 79);
}

bool TCvRelatorio::Executa() {
    LigaEventosImpressora();
    EmailEnviado = false;
    EntregaEmail = TEntregaEmail::NaoEnviado;
    if (!RotinaImpressao) {
        Mensagem(u"Rotina de Impressão não especificada."_s, 1);
        return false;
    }
    TCvPrinter* p = CvPrinter();
    try {
        if (!ContinuacaoImpressao) {
            rodapeImpresso_ = false;
            p->LimpaEstado();
            p->Paisagem = Paisagem;
            saidaArquivo_ = visualizar_ = saidaEmail_ = false;
            if (!ConfiguraImpressao()) return false;
        }
        if (Exporta) {
            saidaArquivo_ = p->SaidaArquivo = true;
            NumeroPrimeiraPagina = 1;
            ImprimeApenasSelecao = false;
            Copias = 1;
            saidaEmail_ = p->SaidaEmail = false;
        }
        if (!ContinuacaoImpressao) p->Copias = Copias;
        if (!p->AbreDocumento(NomeFilaImpressao)) return false;
    } catch (const Exception& e) {
        Mensagem(e.Message(), 1);
        return false;
    }
    std::unique_ptr<TProgressoImpressao> progresso;
    if (CriaProgresso) progresso.reset(CriaProgresso(NomeFilaImpressao, Exporta));
    progresso_ = progresso.get();

    QString gerados;
    auto fim = [&] {
        progresso_ = nullptr;
        progresso.reset();
        const auto limpa = qScopeGuard([&] {
            if (Ambiente) Ambiente->ImpressaoCancelada = false;
            p->TipoDocumento = 0;
            p->ComponenteBoleto = nullptr;
            IdentificacaoRelatorio.clear();
        });
        p->FinalizaDocumento(gerados);
    };
    try {
        if (saidaEmail_) {
            email_.clear();
            emailCC_.clear();
            emailCCO_.clear();
            if (OnInputEmail) OnInputEmail(email_, emailCC_, emailCCO_);
        }
        bool interrompe = false;
        if (OnBeforeReset) OnBeforeReset(interrompe);
        if (!interrompe) {
            if (EnviaCodigosImpressora) p->InicializaImpressora();
            if (OnAfterReset) OnAfterReset();
            for (int copia = 1; copia <= Copias; ++copia) {
                // Each copy ends its last page as the job's end does, so that the next copy
                // starts on a page of its own.
                if (copia > 1 && !rodapeImpresso_ && ImprimeRodape() && ForcaEjectFimRelatorio)
                    p->SaltaPagina();
                p->CopiaAtual = copia;
                InicioCopia(copia);
                bool impresso = false;
                ImprimeCabecalho(impresso);
                RotinaImpressao();
            }
            if (!rodapeImpresso_ && ImprimeRodape() && ForcaEjectFimRelatorio) p->SaltaPagina();
        }
    } catch (...) {
        fim();
        throw;
    }
    // Stopped by the user on the progress box (the end of the page range is no stop): what was
    // written is shown, but it is not mailed as if it were the whole document, and the job did not
    // run to the end.
    const bool cancelado = Ambiente && Ambiente->ImpressaoCancelada && !p->PassouIntervalo;
    // the end of the document can still fail (a queue refusing the job, a file that cannot be
    // written): the job did not print, and its caller is told so
    try {
        fim();
    } catch (const Exception& e) {
        Mensagem(e.Message(), 1);
        return false;
    }
    NomeArquivo = p->NomeArquivo;
    MostraResultado(gerados);
    if (cancelado) return false;
    EnviaResultado(gerados);
    return true;
}

bool TCvRelatorio::ConfiguraImpressao() {
    // The queue layer lists the destinations afresh on every reading, so a newly installed
    // printer appears without recreating anything.
    TCvPrinter* p = CvPrinter();
    if (!UsaTelaConfiguracao || Exporta) return true;
    TConfiguracaoImpressao c;
    c.Exportando = Exporta;
    c.PermiteIntervalo = PermiteIntervalo;
    c.PermiteCopias = PermiteCopias;
    c.PermiteCompactar = PermiteCompactar;
    c.ImpressaoObrigatoria = ImpressaoObrigatoria;
    c.SaidaArquivo = p->SaidaArquivo;
    c.NumeroPrimeiraPagina = NumeroPrimeiraPagina;
    c.ApenasSelecao = ImprimeApenasSelecao;
    c.PaginaInicial = p->PaginaInicial;
    c.PaginaFinal = p->PaginaFinal;
    c.Compacta = Compacta;
    c.Copias = Copias;
    if (SomenteEmail) {
        c.SaidaImpressora = c.SaidaArquivo = c.Visualizar = false;
        c.SaidaEmail = true;
    } else {
        if (!DialogoConfiguracao || !DialogoConfiguracao(c)) return false;
    }
    p->NomeImpressora = c.NomeImpressora;
    saidaArquivo_ = p->SaidaArquivo = c.SaidaArquivo;
    visualizar_ = p->Visualizar = c.Visualizar;
    saidaEmail_ = p->SaidaEmail = c.SaidaEmail;
    p->ImpressoraGrafica = c.Driver == 0 || c.Driver == 7 || c.Driver == 8;
    p->MargemEsquerda = c.Driver == 0 ? 6 : c.Margem;
    p->ComandoCorte = c.ComandoCorte;
    p->DefineDriver(c.Driver);
    NumeroPrimeiraPagina = c.NumeroPrimeiraPagina;
    ImprimeApenasSelecao = c.ApenasSelecao;
    p->PaginaInicial = c.ApenasSelecao ? c.PaginaInicial : 1;
    p->PaginaFinal = c.ApenasSelecao ? c.PaginaFinal : 99999;
    Compacta = c.Compacta;
    Copias = c.Copias;
    return true;
}

void TCvRelatorio::InicioCopia(int Copia) {
    TCvPrinter* p = CvPrinter();
    p->Pagina = NumeroPrimeiraPagina;
    p->Linha = 0;
    p->Coluna = 0;
    p->NovaPaginaPendente = false;
    // The end of the page range stops one copy, not the others.
    if (p->PassouIntervalo && Ambiente) Ambiente->ImpressaoCancelada = false;
    p->PassouIntervalo = false;
    if (progresso_) {
        progresso_->Copia(Copia, Copias);
        progresso_->Pagina(p->Pagina);
        progresso_->Linha(0);
    }
    if (!Data.isValid()) Data = Relogio().date();
    try {
        if (EnviaCodigosImpressora) p->InicializaImpressora();
        LinhaRodape = Paisagem ? 50 : 64;
        p->LinhasPorPagina = LinhaRodape;
        p->Paisagem = Paisagem;
        if (EnviaCodigosImpressora) {
            if (Compacta)
                p->LigaCompactado();
            else
                p->DesligaCompactado();
        }
    } catch (const Exception& e) {
        throw Exception(u"Ocorreu um erro de impressão.\r"_s + e.Message());
    }
}

void TCvRelatorio::ImprimeCabecalho(bool& Impresso) {
    if (CvPrinter()->TipoDocumento == 7) return;
    if (CabecalhoPadrao && !Exporta) {
        CabecalhoPadraoImprime();
        Impresso = true;
    }
    if (CabecalhoUsuario) {
        CabecalhoUsuario();
        Impresso = true;
    }
}

void TCvRelatorio::CabecalhoPadraoImprime() {
    TCvPrinter* p = CvPrinter();
    const int w = LarguraCabecalho();
    const int codigo = Ambiente ? Ambiente->CodigoEmpresa : 0;
    const QString empresa = Ambiente ? Ambiente->NomeEmpresa : QString();
    const QString sistema = Ambiente ? Ambiente->NomeSistema : QString();
    const QString versao = Ambiente ? Ambiente->VersaoSistema : QString();
    int l = LinhaInicialCabecalho;
    p->Imprime(l, 0, true, PadC(u"[ "_s + StrZero(codigo, 4) + u" - "_s + empresa + u" ]"_s, w, u'-'));
    p->SaltaLinhas(1, true);
    l = p->LinhaAtual();
    if (codigo != 0) p->Imprime(l, 0, true, IdentificacaoRelatorio);
    const QString data = Data.toString(u"dd/MM/yy"_s);
    const QString hora = Relogio().time().toString(u"hh:mm:ss"_s).left(5);
    const QString pagina = StrZero(p->PaginaAtual(), 4);
    if (w == 79) {
        p->Imprime(l, 51, true, u"Dt:"_s + data);
        p->Imprime(l, 63, true, u"Hr:"_s + hora);
        p->Imprime(l, 72, true, u"Pg:"_s + pagina);
    } else {
        p->Imprime(l, w - 45, true, u"Data: "_s + data);
        p->Imprime(l, w - 27, true, u"Hora: "_s + hora);
        p->Imprime(l, w - 12, true, u"Pagina: "_s + pagina);
    }
    p->Imprime(l + 1, 0, true, TituloCabecalho);
    p->Imprime(l + 2, 0, true, PadL(u"[ "_s + sistema + u" v."_s + versao + u" - Corvane ]"_s, w, u'-'));
}

bool TCvRelatorio::ImprimeRodape() {
    TCvPrinter* p = CvPrinter();
    if (p->TipoDocumento == 7 || Exporta) return false;
    imprimindoRodape_ = true;
    const auto fim = qScopeGuard([this] { imprimindoRodape_ = false; });
    bool r = false;
    if (RodapeUsuario) {
        const int c = p->Coluna, l = p->Linha, pg = p->Pagina;
        RodapeUsuario();
        r = c == p->Coluna && l == p->Linha && pg == p->Pagina;
    }
    if (RodapePadrao) {
        p->Imprime(LinhaRodape, 0, true, u" "_s);
        r = true;
    }
    if (r) rodapeImpresso_ = true;
    return r;
}

void TCvRelatorio::VerificaQuebraPagina(bool& Tratado) {
    if (Exporta || imprimindoRodape_) return;
    TCvPrinter* p = CvPrinter();
    if (p->Retrocesso || (RodapePadrao && !p->SemQuebraPagina &&
                          p->LinhaAtual() + LinhasAReservar + LinhasResevarRodape >= LinhaRodape)) {
        ImprimeRodape();
        p->SaltaPagina();
        Tratado = true;
    }
}

void TCvRelatorio::VerificaCancelamento(bool& Interrompe) {
    rodapeImpresso_ = false;
    const qint64 agora = Cronometro().elapsed();
    if (agora - ultimoBombeamento_ >= IntervaloEventosMs) {
        ultimoBombeamento_ = agora;
        QCoreApplication::processEvents();
    }
    Interrompe = Ambiente && Ambiente->ImpressaoCancelada;
}

void TCvRelatorio::ExtensaoFiltro(int TipoDocumento, bool Email, const QString& ExtensaoRelatorio,
                                  QString& Extensao, QString& Filtro, int& IndiceFiltro) {
    const QString ext = ExtensaoRelatorio.toUpper();
    IndiceFiltro = 1;
    switch (TipoDocumento) {
    case 1:
        Extensao = Email && ext != u"TXT"_s && !ext.isEmpty() ? ExtensaoRelatorio.toLower() : u"pdf"_s;
        Filtro = u"Acrobat Reader(PDF)|*.pdf|Rave Report (NDR)|*.ndr|Imagem (JPEG)|*.jpg"_s;
        break;
    case 7:
        Extensao = u"pdf"_s;
        Filtro = u"Acrobat Reader(PDF)|*.pdf|"_s;
        break;
    case 8:
        Extensao = u"pdf"_s;
        Filtro = u"Acrobat Reader(PDF)|*.pdf|Rave Report (NDR)|*.ndr"_s;
        break;
    default:
        Extensao = Email ? u"pdf"_s : u"txt"_s;
        Filtro = u"Documento de Texto (TXT)|*.txt|Rave Report (NDR)|*.ndr|Acrobat Reader(PDF)|*.pdf|"
                 u"Imagem (JPEG)|*.jpg"_s;
        IndiceFiltro = ext == u"NDR"_s ? 2 : ext == u"PDF"_s ? 3 : ext == u"JPG"_s ? 4 : 1;
        break;
    }
}

bool TCvRelatorio::SelecionaArquivo(const QString& NomeSugerido) {
    TCvPrinter* p = CvPrinter();
    const QString nome =
        NomeSugerido.isEmpty() ? (Exporta ? u"CvExportacao"_s : u"CvRelatorio"_s) : NomeSugerido;
    QString extensao, filtro;
    int indice = 1;
    ExtensaoFiltro(p->TipoDocumento, p->SaidaEmail, Ambiente ? Ambiente->ExtensaoRelatorio : QString(),
                   extensao, filtro, indice);
    QString escolhido;
    if (!p->SaidaArquivo) {
        // The proposed name is data (a layout's description): it is cleaned and kept in the
        // run's private folder.
        QString limpo = LimpaNomeArquivo(nome);
        if (limpo.isEmpty()) limpo = u"CvRelatorio"_s;
        escolhido = PastaTemporaria() + u'/' + limpo + u'.' + extensao;
    } else {
        for (;;) {
            if (!DialogoSalvar) return false;
            escolhido = DialogoSalvar(u"Imprimir no arquivo:"_s, nome, filtro, indice);
            if (escolhido.isEmpty()) return false;
            if (QFileInfo(escolhido).suffix().isEmpty()) escolhido += u'.' + extensao;
            if (!QFile::exists(escolhido)) break;
            if (Mensagem(u"Sobrepõe arquivo já existe com este nome ?"_s, 3) != mrYes) continue;
            if (QFile::remove(escolhido)) break;
            Mensagem(u"Arquivo não pode ser sobreposto"_s, 1);
        }
    }
    p->NomeArquivo = escolhido;
    NomeArquivo = escolhido;
    return true;
}

void TCvRelatorio::MostraResultado(const QString& Gerados) {
    if (!saidaArquivo_ && !visualizar_) return;
    const bool mostra = Exporta ? Mensagem(u"Visualizar Arquivo Exportado ?"_s, 3) == mrYes : visualizar_;
    if (!mostra || !MostraArquivo) return;
    const QString ext = QFileInfo(NomeArquivo).suffix().toLower();
    if (ext == u"txt"_s || ext == u"ndr"_s || ext == u"pdf"_s) {
        MostraArquivo(NomeArquivo);
    } else if (ext == u"jpg"_s) {
        const QString primeiro = Gerados.section(u"@@@"_s, 0, 0);
        MostraArquivo(primeiro.isEmpty() ? NomeArquivo : primeiro);
    }
}

void TCvRelatorio::EnviaResultado(const QString& Gerados) {
    if (!saidaEmail_ || !EnviaEmailJob) return;
    QString corpo = CorpoEmail;
    if (NomeArquivo.toLower().endsWith(u".ndr"_s)) {
        if (!corpo.trimmed().isEmpty()) corpo += u"\r\r"_s;
        corpo +=
            u"Use o CorvaneReader para visualizar o arquivo anexado.\rSe desejar, baixe-o gratuitamente em "_s +
            LinkLeitor;
    }
    QString anexos = Gerados.isEmpty() ? NomeArquivo : Gerados;
    if (!OutrosAnexosEmail.isEmpty()) {
        if (!anexos.endsWith(u"@@@"_s)) anexos += u"@@@"_s;
        anexos += QString(OutrosAnexosEmail).replace(u';', u"@@@"_s);
    }
    anexos.replace(u"@@@"_s, u"\r\n"_s);
    EntregaEmail = EnviaEmailJob(email_, emailCC_, emailCCO_,
                                 AssuntoEmail.isEmpty() ? NomeFilaImpressao : AssuntoEmail, corpo, anexos);
    EmailEnviado = EntregaEmail != TEntregaEmail::NaoEnviado;
}
