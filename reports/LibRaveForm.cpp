#include "reports/LibRaveForm.h"

#include "platform/core/Exceptions.h"
#include "reports/DestinosPagina.h"

#include <array>
#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TCvRave>& Instancia() {
    static std::unique_ptr<TCvRave> r;
    return r;
}

// A4, in the orientation of the page.
constexpr double LadoMenor = 210;
constexpr double LadoMaior = 297;

QString SemBrancosFinais(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ') --n;
    return s.left(n);
}

} // namespace

QString TCvRave::MesclaTextos(const QString& Novo, const QString& Atual) {
    // over nothing, the new text is itself: shared, not copied character by character
    if (Atual.isEmpty() && !Novo.isEmpty()) return Novo;
    QString r = Atual;
    if (r.size() < Novo.size()) r = r.leftJustified(Novo.size());
    for (qsizetype i = 0; i < Novo.size(); ++i)
        if (Novo[i] != u' ') r[i] = Novo[i];
    return r;
}

double TCvRave::AlturaBanda(int LinhasPorPolegada) {
    return LinhasPorPolegada == 8 ? 3.18 : 3.7;
}

TRegiaoTexto TCvRave::Regiao(bool Paisagem, int LinhasPorPagina) {
    if (Paisagem) {
        if (LinhasPorPagina == 80) return {6, 200, 241};
        // 50 lines, and ours for any other count
        return {6, 192, 241};
    }
    if (LinhasPorPagina == 80) return {13, 259, 190};
    // 66 lines, and ours for any other count (the device's 64 among them)
    return {14, 241, 190};
}

TEstiloLinha TCvRave::EstiloCampo(bool Compactado, bool Expandido) {
    if (Compactado && Expandido) return TEstiloLinha::CompactadoExpandido;
    if (Compactado) return TEstiloLinha::Compactado;
    if (Expandido) return TEstiloLinha::Expandido;
    return TEstiloLinha::Normal;
}

TCvRave::TCvRave() = default;
TCvRave::~TCvRave() = default;

bool TCvRave::SaidaPdf() const {
    return ArquivoSaida.toLower().endsWith(u".pdf"_s);
}

void TCvRave::Prepara(const QString& pNomeImpressora, int MargemEsquerda, bool Paisagem, int LinhasPorPagina,
                      int LinhasPorPolegada) {
    NomeImpressora = pNomeImpressora;
    margem_ = MargemEsquerda;
    linhas_.clear();
    imagens_.clear();
    quebras_.clear();
    postadas_ = 0;
    atual_ = {};
    aberta_ = false;
    configuracoes_.clear();
    montagem_ = {};
    falhou_ = false;
    pdf_.reset();
    if (SaidaPdf()) pdf_ = std::make_unique<TArquivoPdf>(ArquivoSaida);
    preparado_ = true;
    ConfiguraPagina(Paisagem, LinhasPorPagina, LinhasPorPolegada);
}

void TCvRave::ConfiguraPagina(bool Paisagem, int LinhasPorPagina, int LinhasPorPolegada) {
    if (!preparado_) return;
    const TConfiguracao c{postadas_, Paisagem, qMax(1, LinhasPorPagina), LinhasPorPolegada};
    if (!configuracoes_.empty() && configuracoes_.back().PrimeiraLinha == postadas_)
        configuracoes_.back() = c;
    else
        configuracoes_.push_back(c);
}

void TCvRave::InsereLinha(const QString& TextoNormal, const QString& TextoCompactado, const QString& TextoExpandido,
                          const QString& TextoCompactadoExpandido) {
    if (!aberta_) {
        atual_ = {};
        aberta_ = true;
    }
    const QString* novos[4] = {&TextoNormal, &TextoCompactado, &TextoExpandido, &TextoCompactadoExpandido};
    for (int i = 0; i < 4; ++i) {
        if (novos[i]->isEmpty()) continue;
        atual_.Campos[size_t(i)] = MesclaTextos(*novos[i], atual_.Campos[size_t(i)]).left(TamanhoCampo);
    }
}

void TCvRave::FinalizaLinha() {
    if (!aberta_) throw Exception(u"Não está em modo Insert em FinalizaLinha"_s);
    if (pdf_) {
        // laid out at once: a page goes to the file when the line after it starts the next one
        if (!falhou_ &&
            !MontaLinha(montagem_, postadas_, atual_, [this](TPaginaModelo& p) { return pdf_->Pagina(p); })) {
            falhou_ = true;
            montagem_.Pagina = {};
        }
        DescartaMontados();
    } else {
        // a line is kept until the job ends: a text built by appending holds up to twice its room
        // (a text shared with the caller is left shared)
        for (QString& campo : atual_.Campos)
            if (campo.isDetached() && campo.capacity() > campo.size()) campo.squeeze();
        linhas_.push_back(std::move(atual_));
    }
    ++postadas_;
    atual_ = {};
    aberta_ = false;
}

void TCvRave::DescartaMontados() {
    if (!montagem_.Iniciada) return;
    const auto descarta = [](auto& v, size_t& usados) {
        v.erase(v.begin(), v.begin() + std::ptrdiff_t(usados));
        usados = 0;
    };
    descarta(configuracoes_, montagem_.ProximaCfg);
    descarta(imagens_, montagem_.Img);
    descarta(quebras_, montagem_.Quebra);
}

void TCvRave::FimPagina() {
    if (quebras_.empty() || quebras_.back() != postadas_) quebras_.push_back(postadas_);
}

void TCvRave::InsereImagem(const QImage& Bitmap, double Esquerda, double Topo, double Largura, double Altura) {
    imagens_.push_back({postadas_, Bitmap.copy(), QRectF(Esquerda, Topo, Largura, Altura)});
}

TDocumentoModelo TCvRave::MontaDocumento() const {
    TDocumentoModelo d;
    const TEntrega guarda = [&d](TPaginaModelo& p) {
        d.Paginas.push_back(std::move(p));
        return true;
    };
    if (pdf_) {
        TMontagem m = montagem_;
        TerminaMontagem(m, guarda);
        return d;
    }
    TMontagem m;
    for (size_t n = 0; n < linhas_.size(); ++n)
        MontaLinha(m, n, linhas_[n], guarda);
    TerminaMontagem(m, guarda);
    return d;
}

namespace {

// The four styles: font, size, bold, horizontal scale. The condensed printer font is a 12-point
// fixed-pitch font drawn at 7/12 of its width, 17 characters per inch, so that 131 columns fit a
// portrait and 191 a landscape page; the PDF uses the 7-point font itself.
struct TFonteCampo {
    QString Nome;
    double Tamanho;
    bool Negrito;
    double Escala;
};

const std::array<TFonteCampo, 4>& FontesCampos(bool Pdf) {
    static const std::array<TFonteCampo, 4> fontes[2] = {
        {{{u"Courier New"_s, 12, false, 1.0},
          {u"Courier New Compactada"_s, 12, false, 7.0 / 12.0},
          {u"Courier New"_s, 12, true, 1.0},
          {u"Courier New"_s, 12, true, 1.0}}},
        {{{u"Courier New"_s, 12, false, 1.0},
          {u"Courier New"_s, 7, true, 1.0},
          {u"Courier New"_s, 12, true, 1.0},
          {u"Courier New"_s, 12, true, 1.0}}},
    };
    return fontes[Pdf ? 1 : 0];
}

} // namespace

bool TCvRave::NovaPagina(TMontagem& m, const TEntrega& Entrega) const {
    if (m.TemPagina && !Entrega(m.Pagina)) return false;
    m.Pagina = TPaginaModelo();
    m.Pagina.Largura = m.Cfg.Paisagem ? LadoMaior : LadoMenor;
    m.Pagina.Altura = m.Cfg.Paisagem ? LadoMenor : LadoMaior;
    m.Regiao = Regiao(m.Cfg.Paisagem, m.Cfg.LinhasPorPagina);
    m.Banda = AlturaBanda(m.Cfg.LinhasPorPolegada);
    m.Capacidade = qMax(1, int(std::floor(m.Regiao.Altura / m.Banda + 1e-9)));
    m.Posicao = 0;
    m.TemPagina = true;
    return true;
}

void TCvRave::ColocaImagens(TMontagem& m, size_t Ate) const {
    for (; m.Img < imagens_.size() && imagens_[m.Img].Linha <= Ate; ++m.Img) {
        TItemPagina& i = m.Pagina.Itens.emplace_back();
        i.Tipo = TTipoItem::Imagem;
        i.Caixa = imagens_[m.Img].Caixa;
        i.Imagem = imagens_[m.Img].Bitmap;
    }
}

void TCvRave::IniciaMontagem(TMontagem& m) const {
    if (m.Iniciada) return;
    m.Cfg = configuracoes_.empty() ? TConfiguracao{0, false, 64, 6} : configuracoes_.front();
    m.ProximaCfg = 1;
    m.Iniciada = true;
}

bool TCvRave::MontaLinha(TMontagem& m, size_t n, const TLinha& Linha, const TEntrega& Entrega) const {
    IniciaMontagem(m);
    bool inicio = !m.TemPagina;
    // A new configuration holds from the next page on.
    if (m.ProximaCfg < configuracoes_.size() && configuracoes_[m.ProximaCfg].PrimeiraLinha <= n)
        m.Cfg = configuracoes_[m.ProximaCfg++];
    while (m.Quebra < quebras_.size() && quebras_[m.Quebra] <= n) {
        if (quebras_[m.Quebra] == n && n > 0) inicio = true;
        ++m.Quebra;
    }
    if ((inicio || m.Posicao >= m.Capacidade) && !NovaPagina(m, Entrega)) return false;
    ColocaImagens(m, n);
    const std::array<TFonteCampo, 4>& fontes = FontesCampos(pdf_ != nullptr);
    const double y = m.Regiao.Topo + m.Posicao * m.Banda;
    for (size_t c = 0; c < 4; ++c) {
        const QString texto = SemBrancosFinais(Linha.Campos[c]);
        if (texto.isEmpty()) continue;
        TItemPagina& i = m.Pagina.Itens.emplace_back();
        i.Tipo = TTipoItem::Texto;
        i.Caixa = QRectF(margem_, y, 0, m.Banda);
        i.Texto = texto;
        i.Fonte = fontes[c].Nome;
        i.Tamanho = fontes[c].Tamanho;
        i.Estilo = fontes[c].Negrito ? fsNegrito : 0;
        i.EscalaHorizontal = fontes[c].Escala;
    }
    ++m.Posicao;
    return true;
}

bool TCvRave::TerminaMontagem(TMontagem& m, const TEntrega& Entrega) const {
    IniciaMontagem(m);
    if (m.Img < imagens_.size()) {
        if (!m.TemPagina) NovaPagina(m, Entrega);
        ColocaImagens(m, imagens_.back().Linha);
    }
    if (!m.TemPagina) return true;
    m.TemPagina = false;
    return Entrega(m.Pagina);
}

void TCvRave::Executa() {
    if (pdf_) {
        const bool gravado = !falhou_ && TerminaMontagem(montagem_, [this](TPaginaModelo& p) { return pdf_->Pagina(p); });
        ArquivosJpeg.clear();
        if (!gravado) {
            falhou_ = false;
            pdf_ = std::make_unique<TArquivoPdf>(ArquivoSaida); // the file begun is discarded
            throw Exception(u"Não foi possível gravar o arquivo "_s + ArquivoSaida + u'.');
        }
        pdf_->Termina();
        pdf_ = std::make_unique<TArquivoPdf>(ArquivoSaida); // lines posted after it make a file of their own
        return;
    }
    ArquivosJpeg = ProduzSaida(MontaDocumento(), ArquivoSaida, NomeImpressora, 1);
}

void IniciaCvRave(const QString& NomeImpressora, int MargemEsquerda, bool Paisagem, int LinhasPorPagina,
                  int LinhasPorPolegada, const QString& ArquivoSaida) {
    auto& r = Instancia();
    r.reset();
    r = std::make_unique<TCvRave>();
    r->ArquivoSaida = ArquivoSaida;
    r->ArquivosJpeg.clear();
    r->Prepara(NomeImpressora, MargemEsquerda, Paisagem, LinhasPorPagina, LinhasPorPolegada);
}

TCvRave* CvRave() {
    if (!Instancia()) throw Exception(u"CvRave não inicializado"_s);
    return Instancia().get();
}

bool ExisteCvRave() {
    return bool(Instancia());
}

void FinalizaCvRave(QString& ArquivosGerados) {
    auto& r = Instancia();
    ArquivosGerados = r ? r->ArquivosJpeg : QString();
    r.reset();
}
