; print_export.asm: the document as plain text, to the printer (F7) or to
; standard output (the text export at start-up).
cpu 8086

; export_text: writes the whole document to standard output, then 0x1A,
; and ends with exit code 1; never returns.
export_text:
    mov si, image_size          ; document_start, DS = CS
    mov bx, output_byte
    call write_text
    mov al, end_of_file_mark
    call bx                     ; output_byte
    push cs
    pop ds
    mov dx, empty_message
    mov al, exit_after_export
    jmp exit_program

; print_text: the F7 key, when printing is on: the text from the window's
; first line to the end, byte by byte to the first parallel port.
;   changes: AX, BX, DX, SI, DI, DS, ES, and walk_limit
print_text:
    cmp byte [print_enabled], 1
    jne write_text.done
    lds si, [window_top]
    mov bx, print_byte
    ; on into write_text

; write_text: sends the text form of a stream up to the end token: GB2312
; codes for glyph references, ASCII as it is, a blank for every other font
; character, CR LF for a line end, nothing for tokens.
;   in:  DS:SI = stream, BX = routine that sends AL
;   changes: AX, DX, SI, DI, DS, ES
write_text:
    call start_walk
.item:
    call read_item
    test ax, ax
    jz .done
    cmp al, first_glyph_code
    jae .glyph
    cmp al, token_line_end
    je .line_end
    cmp al, first_font_code
    jb .item
    cmp al, ' '
    jb .blank
    cmp al, '~'
    jbe .send
.blank:
    mov al, ' '
.send:
    call bx
    jmp .item
.line_end:
    mov al, carriage_return
    call bx
    mov al, line_feed
    jmp .send
.glyph:
    sub al, first_glyph_code
    xchg al, ah                 ; AX = glyph index
    shl ax, 1
    les di, [cs:glyph_codes]
    add di, ax
    mov ax, [es:di]             ; AL = second GB2312 byte, AH = first
    push ax
    mov al, ah
    call bx
    pop ax
    jmp .send
.done:
    ret
