# bash completion for fixtally-cli

_fixtally_cli() {
    local cur prev words cword
    _init_completion -n = || return

    local options='--ini --set --list-settings --expand --true --range --report --status --json
        --accuracy --export-track --with-error --reduce --export-average --limit
        --start --final --graph --graph-plain --timeplot --size --pdf --yes
        --compare --csv --threads --help -h --version'
    # The INI keys --set reaches: sections Option, Reduce and CSVdecimals.
    local keys='Version DataPath NMEAext CSVext RTKLIBext UBXext GPXext UBXprefer OpenFiltIdx RangeIndex
        GPixels Monotone HDOPlim VDOPlim PDOPlim UseAverage TrueLat TrueLon TrueAlt
        AutoRange CSV_SepTime MiniColor MaxColor PosDecimal AltDecimal ErrorDecimal
        DopDecimal DDMMSS LeapSecond NMEA_QS NMEA_QU RTK_QS RTK_QU CSVspan CSVstep
        CSVherr 2drms MainTop MainLeft DateFormat HeightRef ElapsesTimes MovingDist LatLon Alt
        Speed DOP Error'
    # Extensions of the logs the default settings read.
    local logs='@(nmea|nme|nma|txt|log|ubx|gpx|csv|pos|NMEA|NME|NMA|TXT|LOG|UBX|GPX|CSV|POS)'

    # Options that take several words: nothing to offer until they are typed.
    local i
    for ((i = cword - 1; i > 0 && i >= cword - 3; i--)); do
        case "${words[i]}" in
        --true | --range | --reduce | --export-average)
            local need=2
            [ "${words[i]}" = --true ] && need=3
            if ((cword - i <= need)); then
                return
            fi
            break
            ;;
        esac
    done

    case "$prev" in
    --ini)
        _filedir ini
        return
        ;;
    --set)
        if [[ $cur == *=* ]]; then
            return
        fi
        compopt -o nospace
        COMPREPLY=($(compgen -S = -W "$keys" -- "$cur"))
        return
        ;;
    --graph | --graph-plain | --timeplot)
        _filedir png
        return
        ;;
    --pdf)
        _filedir pdf
        return
        ;;
    --limit | --start | --final | --size | --threads)
        return
        ;;
    esac

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi
    _filedir "$logs"
}
complete -F _fixtally_cli fixtally-cli
